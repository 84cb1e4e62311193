#!/usr/bin/env python3
"""Writes sprite.png beside this file: the 32 x 24 picture that examples/labels_and_images.cpp
draws, made here so that the project ships no picture of unknown origin. A sun over hills under
a sky that fades to clear at the top, every pixel computed; standard library only.

    python3 examples/images/make_sprite.py
"""
import math
import pathlib
import struct
import zlib

WIDTH, HEIGHT = 32, 24


def pixel(x, y):
    """RGBA of the pixel x from the left, y from the top."""
    hill = 15 + 3 * math.sin(x / 5.0) + 2 * math.cos(x / 3.0)
    if y >= hill:
        shade = 150 + (y - hill) * 4
        return (40, int(min(shade, 220)), 60, 255)
    if math.hypot(x - 22, y - 8) < 5:
        return (250, 200, 40, 255)
    return (90, 150, 230, min(255, 80 + y * 16))


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png():
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(WIDTH)) for y in range(HEIGHT))
    header = struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9))
            + chunk(b"IEND", b""))


if __name__ == "__main__":
    (pathlib.Path(__file__).parent / "sprite.png").write_bytes(png())

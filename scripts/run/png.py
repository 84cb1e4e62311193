"""A frame as a PNG file, written here with zlib: faster than starting an encoder for one
picture, and exact, pixel for pixel."""
from __future__ import annotations

import os
import struct
import tempfile
import zlib
from pathlib import Path

SIGNATURE = b"\x89PNG\r\n\x1a\n"
RGB = 2  # the colour type; a window has no alpha, so the frame's is left out
# Flat colours compress well already at a low level, and the picture is written on every save.
LEVEL = 3


def chunk(kind: bytes, data: bytes) -> bytes:
    return (struct.pack(">I", len(data)) + kind + data +
            struct.pack(">I", zlib.crc32(kind + data)))


def from_rgb(width: int, height: int, rgb: bytes | bytearray | memoryview) -> bytes:
    """The PNG of a frame as the recorder sends it: R, G, B a pixel, rows bottom up."""
    row = width * 3
    # Each row after its filter byte (0, none), from the top down.
    rows = b"".join(b"\0" + rgb[y * row:(y + 1) * row] for y in range(height - 1, -1, -1))
    header = struct.pack(">IIBBBBB", width, height, 8, RGB, 0, 0, 0)
    return (SIGNATURE + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, LEVEL)) +
            chunk(b"IEND", b""))


def write(path: Path, data: bytes) -> None:
    """The file whole, or as it was: an image preview never reads half a picture."""
    folder = path.parent
    fd, temporary = tempfile.mkstemp(prefix=f".{path.name}-", dir=folder)
    try:
        with os.fdopen(fd, "wb") as out:
            out.write(data)
        umask = os.umask(0)
        os.umask(umask)
        os.chmod(temporary, 0o666 & ~umask)  # as an ordinary new file
        os.replace(temporary, path)
    except BaseException:
        try:
            os.unlink(temporary)
        except OSError:
            pass
        raise

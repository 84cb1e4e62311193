"""Raw rgb24 frames as a NUT stream (the container ffmpeg reads from a pipe that says each
frame's size in its own header): so that ffmpeg can be started, and load its libraries, before
the first frame says how large the frames are. One video stream of rawvideo, a frame a
hundredth of a second, every frame a key frame with its size and time in its header. Written
as ffmpeg's NUT demuxer reads it: packets of a start code, a length and a body with its CRC."""
from __future__ import annotations

import struct

FILE_ID = b"nut/multimedia container\0"
MAIN = bytes.fromhex("4e4d7a561f5f04ad")
STREAM = bytes.fromhex("4e5311405bf2f9db")
SYNCPOINT = bytes.fromhex("4e4be4adeeca4569")
RATE = 100  # the frames' nominal rate; the recording's file is given each frame's own time
PTS_SHIFT = 14  # a frame's time is coded whole, as coded_pts - 2 ** PTS_SHIFT
# The frame flags: a key frame, its time, its size and a checksum of its header in it.
FRAME_FLAGS = 1 | 8 | 32 | 64
MAX_DISTANCE = 32767
FOURCC = b"RGB\x18"  # rgb24


def _crc_table() -> list[int]:
    table = []
    for byte in range(256):
        c = byte << 24
        for _ in range(8):
            c = ((c << 1) ^ 0x04C11DB7 if c & 0x80000000 else c << 1) & 0xFFFFFFFF
        table.append(c)
    return table


TABLE = _crc_table()


def crc(data: bytes) -> bytes:
    """NUT's checksum: CRC-32 of polynomial 0x04C11DB7, MSB first, from 0, big-endian."""
    c = 0
    for byte in data:
        c = ((c << 8) & 0xFFFFFFFF) ^ TABLE[(c >> 24) ^ byte]
    return struct.pack(">I", c)


def v(value: int) -> bytes:
    """An unsigned number, seven bits a byte, the high bit set on all but the last."""
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(out))


def packet(startcode: bytes, body: bytes) -> bytes:
    body += crc(body)
    head = startcode + v(len(body))
    if len(body) > 4096:
        head += crc(head)
    return head + body


def header(width: int, height: int) -> bytes:
    """What comes before the first frame: the file's id, its main and stream headers."""
    # Every frame code but 'N' alike: FRAME_FLAGS, pts delta 0, size multiplier 1, stream 0,
    # size 0 + the size coded, no reserved fields; 255 of them.
    codes = v(FRAME_FLAGS) + v(6) + v(0) + v(1) + v(0) + v(0) + v(0) + v(255)
    main = v(3) + v(1) + v(MAX_DISTANCE) + v(1) + v(1) + v(RATE) + codes + v(0)
    stream = (v(0) + v(0) + v(len(FOURCC)) + FOURCC + v(0) + v(PTS_SHIFT) + v(MAX_DISTANCE) +
              v(0) + v(0) + v(0) + v(width) + v(height) + v(0) + v(0) + v(0))
    return FILE_ID + packet(MAIN, main) + packet(STREAM, stream)


def frame_header(number: int, size: int) -> bytes:
    """The header of frame number (from 0) of size bytes, which follow it: a syncpoint at the
    frame's time (a frame is longer than the distance the demuxer allows between them), then the
    frame's own header."""
    head = bytes([0]) + v(number + (1 << PTS_SHIFT)) + v(size)
    return packet(SYNCPOINT, v(number) + v(0)) + head + crc(head)

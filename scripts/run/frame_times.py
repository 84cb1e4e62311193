"""Frame durations in the files a take is written to, rewritten in place. The recording's
intermediate (QuickTime) is written by ffmpeg at a nominal rate as the frames come; once the
take has ended each frame is given, in the file's index (its moov box), the duration the
program's clock says. ffmpeg's encoders drop the last frame's duration, so an MP4 or a WebM
made from it is then given its true end."""
from __future__ import annotations

import shutil
import struct
from pathlib import Path
from typing import BinaryIO, Callable, Dict

from .failure import Failure

TIMESCALE = 1_000_000  # microseconds: the clock's waits are whole ones (usleep) or coarser
MOVIE_TIMESCALE = 1000
CONTAINERS = {b"moov", b"trak", b"mdia", b"minf", b"stbl", b"edts"}
DAMAGED = "the recording's intermediate"

Edit = Callable[[bytearray], bytearray]


def _boxes(data: bytes, start: int, end: int):
    """(type, offset, header length, size) of each box from start to end."""
    at = start
    while at + 8 <= end:
        kind, header, size = _box(data, at, at, end)
        yield kind, at, header, size
        at += size


def _box(head: bytes, where: int, at: int, end: int) -> tuple[bytes, int, int]:
    """The type, header length and size of the box whose header is at where in head, and at at
    in the file, whose boxes end at end."""
    size, kind = struct.unpack_from(">I4s", head, where)
    header = 8
    if size == 1:
        size, header = struct.unpack_from(">Q", head, where + 8)[0], 16
    elif size == 0:
        size = end - at
    if size < header or at + size > end:
        raise Failure(f"{DAMAGED} is damaged near byte {at}")
    return kind, header, size


def _find(data: bytes, start: int, end: int, kind: bytes) -> bytes | None:
    """The body of the first box of that kind under start..end."""
    for found, at, header, size in _boxes(data, start, end):
        if found == kind:
            return data[at + header:at + size]
        if found in CONTAINERS:
            body = _find(data, at + header, at + size, kind)
            if body is not None:
                return body
    return None


def _rebuilt(data: bytes, start: int, end: int, edits: Dict[bytes, Edit]) -> bytes:
    out = bytearray()
    for kind, at, header, size in _boxes(data, start, end):
        if kind in CONTAINERS:
            body = _rebuilt(data, at + header, at + size, edits)
        elif kind in edits:
            body = bytes(edits[kind](bytearray(data[at + header:at + size])))
        else:
            out += data[at:at + size]
            continue
        out += struct.pack(">I4s", 8 + len(body), kind) + body
    return bytes(out)


def _version_0(body: bytearray) -> bytearray:
    if body[0] != 0:
        raise Failure(f"{DAMAGED} has 64-bit times, which the recorder does not rewrite")
    return body


def _shifted(shift: int) -> Edit:
    """The chunk offsets moved by shift bytes, for an index that lies before the frames."""
    def edit(body: bytearray) -> bytearray:
        count = struct.unpack_from(">I", body, 4)[0]
        for at in range(8, 8 + 4 * count, 4):
            struct.pack_into(">I", body, at, struct.unpack_from(">I", body, at)[0] + shift)
        return body
    return edit


def _top_boxes(file: BinaryIO, end: int):
    """(type, offset, header length, size) of each box at the top of the file, read header by
    header, so that a long take's frames are never read."""
    at = 0
    while at + 8 <= end:
        file.seek(at)
        kind, header, size = _box(file.read(16), 0, at, end)
        yield kind, at, header, size
        at += size


def _index(file: BinaryIO) -> tuple[list, bytes]:
    """The file's top boxes, and its moov box whole."""
    top = list(_top_boxes(file, file.seek(0, 2)))
    moov = next((box for box in top if box[0] == b"moov"), None)
    if moov is None:
        raise Failure(f"{DAMAGED} has no index")
    file.seek(moov[1])
    return top, file.read(moov[3])


def _rewrite(path: Path, edits: Dict[bytes, Edit]) -> None:
    with path.open("r+b") as file:
        top, data = _index(file)
        _, at, header, size = next(box for box in top if box[0] == b"moov")
        body = _rebuilt(data, header, size, edits)
        mdat_after = any(kind == b"mdat" and offset > at for kind, offset, _, _ in top)
        if mdat_after and 8 + len(body) != size:
            if _find(data, header, size, b"co64") is not None:
                raise Failure(f"{DAMAGED} has 64-bit chunk offsets, which the recorder does "
                              "not move")
            body = _rebuilt(data, header, size,
                            {**edits, b"stco": _shifted(8 + len(body) - size)})
        moov = struct.pack(">I4s", 8 + len(body), b"moov") + body
        if not mdat_after or len(moov) == size:
            # The index last (or the same length): rewritten in place.
            file.seek(at)
            file.write(moov)
            if not mdat_after:
                file.truncate()
            return
        # The index first, and longer or shorter: the frames after it move, a piece at a time.
        moved = path.with_name(path.name + ".moved")
        with moved.open("wb") as out:
            file.seek(0)
            out.write(file.read(at))
            out.write(moov)
            file.seek(at + size)
            shutil.copyfileobj(file, out, 1 << 20)
    moved.replace(path)


def _durations_edits(total_media: int, timescale: int, deltas: Callable[[bytearray], list[int]]
                     ) -> Dict[bytes, Edit]:
    movie_total = (total_media * MOVIE_TIMESCALE + timescale - 1) // timescale

    def mvhd(body: bytearray) -> bytearray:
        struct.pack_into(">II", _version_0(body), 12, MOVIE_TIMESCALE, movie_total)
        return body

    def tkhd(body: bytearray) -> bytearray:
        struct.pack_into(">I", _version_0(body), 20, movie_total)
        return body

    def mdhd(body: bytearray) -> bytearray:
        struct.pack_into(">II", _version_0(body), 12, timescale, sum(deltas(bytearray())))
        return body

    def elst(body: bytearray) -> bytearray:
        if struct.unpack_from(">I", _version_0(body), 4)[0] != 1:
            raise Failure(f"{DAMAGED} has an edit list the recorder does not rewrite")
        struct.pack_into(">I", body, 8, movie_total)
        return body

    def stts(body: bytearray) -> bytearray:
        runs: list[list[int]] = []
        for delta in deltas(body):
            if runs and runs[-1][1] == delta:
                runs[-1][0] += 1
            else:
                runs.append([1, delta])
        out = bytearray(struct.pack(">II", 0, len(runs)))
        for count, delta in runs:
            out += struct.pack(">II", count, delta)
        return out

    return {b"mvhd": mvhd, b"tkhd": tkhd, b"mdhd": mdhd, b"elst": elst, b"stts": stts}


def _check(values: list[int]) -> None:
    if any(v < 1 for v in values) or sum(values) >= 1 << 32:
        raise Failure("a frame's duration does not fit the recording's file")


def set_durations(path: Path, durations_us: list[int]) -> None:
    """Makes frame n of the file at path last durations_us[n] microseconds (each at least 1),
    in microseconds where the whole take fits the file's 32-bit times (71 minutes), else in
    coarser units, each frame's start rounded to one."""
    timescale = TIMESCALE
    while sum(durations_us) * timescale // TIMESCALE >= 1 << 32 and timescale > 1:
        timescale //= 10
    starts, at = [0], 0
    for duration in durations_us:
        at += duration
        starts.append(max(round(at * timescale / TIMESCALE), starts[-1] + 1))
    deltas = [b - a for a, b in zip(starts, starts[1:])]
    _check(deltas)
    _rewrite(path, _durations_edits(starts[-1], timescale, lambda _: deltas))


def _stts_deltas(body: bytes) -> list[int]:
    count = struct.unpack_from(">I", body, 4)[0]
    deltas: list[int] = []
    for n in range(count):
        run, delta = struct.unpack_from(">II", body, 8 + 8 * n)
        deltas += [delta] * run
    return deltas


def set_end(path: Path, total_us: int) -> None:
    """Makes the one track of the file at path end total_us microseconds after it starts, by
    lengthening or shortening its last frame."""
    with path.open("rb") as file:
        data = _index(file)[1]
    mdhd, stts = _find(data, 0, len(data), b"mdhd"), _find(data, 0, len(data), b"stts")
    elst = _find(data, 0, len(data), b"elst")
    if mdhd is None or stts is None:
        raise Failure(f"{DAMAGED} has no track")
    timescale = struct.unpack_from(">I", _version_0(bytearray(mdhd)), 12)[0]
    # The first frame is shown media_time into the track (the encoder's reordering delay).
    start = struct.unpack_from(">i", elst, 12)[0] if elst is not None else 0
    deltas = _stts_deltas(stts)
    total_media = total_us * timescale // TIMESCALE
    deltas[-1] = start + total_media - sum(deltas[:-1])
    _check(deltas)
    _rewrite(path, _durations_edits(total_media, timescale, lambda _: deltas))


def set_webm_end(path: Path, total_us: int) -> None:
    """Makes the WebM at path last total_us microseconds: its segment's Duration, which ffmpeg
    writes as an 8-byte float in the segment's timestamp units."""
    with path.open("r+b") as file:
        head = file.read(4096)
        info = head.find(b"\x15\x49\xa9\x66")
        scale_at = head.find(b"\x2a\xd7\xb1", info)
        duration_at = head.find(b"\x44\x89\x88", info)
        if info < 0 or duration_at < 0:
            raise Failure(f"{path} has no duration to set")
        scale = 1_000_000  # nanoseconds a unit, unless the file says otherwise
        if scale_at >= 0:
            size = head[scale_at + 3] & 0x0F if head[scale_at + 3] & 0x80 else 0
            scale = int.from_bytes(head[scale_at + 4:scale_at + 4 + size], "big") or scale
        file.seek(duration_at + 3)
        file.write(struct.pack(">d", total_us * 1000 / scale))


def gif_delays(durations_us: list[int], shortest: int) -> list[int] | None:
    """The delay of each frame in a GIF, in hundredths (each frame's start rounded to one), or
    None where a frame would be shown for less than the shortest delay browsers keep."""
    starts, at = [0], 0
    for duration in durations_us:
        at += duration
        starts.append(round(at / 10_000))
    delays = [min(b - a, 0xFFFF) for a, b in zip(starts, starts[1:])]
    return delays if min(delays) >= shortest else None


def set_gif_delays(path: Path, delays: list[int]) -> None:
    """Gives the frames of the GIF at path these delays, in its graphic control extensions
    (ffmpeg writes one before each frame), read block by block and written in place."""
    found: list[int] = []
    with path.open("r+b") as file:
        def byte() -> int:
            got = file.read(1)
            if not got:
                raise Failure(f"{path} is not a GIF the recorder can read back")
            return got[0]

        def skip_sub_blocks() -> None:
            while (length := byte()) != 0:
                file.seek(length, 1)

        screen = file.read(13)
        if len(screen) != 13:
            raise Failure(f"{path} is not a GIF the recorder can read back")
        if screen[10] & 0x80:
            file.seek(3 << ((screen[10] & 7) + 1), 1)
        while (kind := byte()) != 0x3B:
            if kind == 0x21:
                if byte() == 0xF9:
                    found.append(file.tell() + 2)
                skip_sub_blocks()
            elif kind == 0x2C:
                packed = file.read(9)[-1]
                if packed & 0x80:
                    file.seek(3 << ((packed & 7) + 1), 1)
                byte()  # the LZW code size
                skip_sub_blocks()
            else:
                raise Failure(f"{path} is not a GIF the recorder can read back")
        if len(found) != len(delays):
            raise Failure(f"{path} holds {len(found)} frames, not {len(delays)}")
        for offset, delay in zip(found, delays):
            file.seek(offset)
            file.write(struct.pack("<H", delay))

"""The frames of a recording into their file, with ffmpeg.

While the program runs, its frames stream into a lossless intermediate (QuickTime RLE, cheap
to write, small for a drawing's flat colours), so that no more than the recorder's ring of
frames (frame_stream.py) is ever held in memory, however long the recording. Once it has ended,
the intermediate becomes the file asked for, each frame lasting its own time (frame_times.py): a
GIF with a palette made from the frames themselves (so that a drawing of few colours keeps them
exactly), H.264 or VP9 video, or numbered PNG files. The same frames at the same times make the
same bytes every time: the encoders run bit-exact, on a fixed number of threads, and write no
dates.

ffmpeg runs in a session of its own, so that a Ctrl-C meant for the command does not kill it
halfway: the command stops the take and has ffmpeg finish the file."""
from __future__ import annotations

import fcntl
import os
import subprocess
from pathlib import Path

from . import frame_times, nut_stream
from .failure import Failure
from .outputs import png_frame, png_frames
from .processes import ended, start, tied

# A GIF delay is a whole number of hundredths, and browsers stretch 0 and 1 to a tenth: a GIF
# plays no faster than 50 frames a second, so that every delay is 2 or more.
GIF_MOST_FPS = 50.0
QUIET = ["ffmpeg", "-hide_banner", "-nostdin", "-loglevel", "error", "-y"]
# No version, encoder name, date or random id in the file, and none of the input's metadata.
BITEXACT = ["-fflags", "+bitexact", "-flags:v", "+bitexact", "-map_metadata", "-1"]
# libx264 and libvpx split the work by thread, and their output with it: fixed, so that the
# bytes are the same on every machine; 4 keeps most of the speed.
THREADS = ["-threads", "4"]


PIPE_ROOM = 16 << 20


def pipe_room() -> int:
    """The most a pipe's buffer may be made to hold, up to PIPE_ROOM."""
    try:
        with open("/proc/sys/fs/pipe-max-size") as most:
            return min(PIPE_ROOM, int(most.read()))
    except (OSError, ValueError):
        return PIPE_ROOM


MISSING = "ffmpeg is missing; install the Debian package ffmpeg (the record list of scripts/packages)"


def ffmpeg(*args: str) -> None:
    try:
        result = subprocess.run([*QUIET, *args], stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True, **tied(own_group=True))
    except FileNotFoundError:
        raise Failure(MISSING) from None
    if result.returncode != 0:
        raise Failure(f"ffmpeg failed: {result.stderr.strip() or ended(result.returncode)}")


class Intermediate:
    """The lossless file the frames stream into as they come. ffmpeg is started before the first
    frame, so that its start (loading its libraries) overlaps the program's: the frames go to it
    as a NUT stream (nut_stream.py), whose header gives their size once the first has come."""

    def __init__(self, path: Path) -> None:
        self.path = path
        self.frames = 0
        # GL's rows come bottom up; the nominal rate is replaced when the file is made. The
        # frames are rgb24, which the encoder takes as they are.
        try:
            self.process = start(
                [*QUIET, "-f", "nut", "-i", "-", "-vf", "vflip", "-c:v", "qtrle", "-pix_fmt",
                 "rgb24", str(path)],
                own_group=True, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                stderr=subprocess.PIPE)
        except FileNotFoundError:
            raise Failure(MISSING) from None
        assert self.process.stdin is not None
        self.fd = self.process.stdin.fileno()
        # Room for a frame or more in the pipe, so that ffmpeg's pauses do not reach this
        # process: as much as the system lets a process ask for.
        try:
            fcntl.fcntl(self.fd, fcntl.F_SETPIPE_SZ, pipe_room())
        except OSError:
            pass

    def add(self, width: int, height: int, rgb: memoryview) -> None:
        """One frame of width x height, R, G, B a pixel, rows bottom up (each frame of a take
        the size of the first), written from where it is: no copy here."""
        head = nut_stream.frame_header(self.frames, len(rgb))
        if not self.frames:
            head = nut_stream.header(width, height) + head
        parts: list[bytes | memoryview] = [head, rgb]
        while parts:
            written = os.writev(self.fd, parts)
            while parts and written >= len(parts[0]):
                written -= len(parts.pop(0))
            if parts and written:
                parts[0] = memoryview(parts[0])[written:]
        self.frames += 1

    def close(self) -> None:
        """Waits for the file to be finished; where no frame came, there is none."""
        assert self.process.stdin is not None and self.process.stderr is not None
        try:
            self.process.stdin.close()
        except BrokenPipeError:
            pass
        errors = self.process.stderr.read().decode(errors="replace").strip()
        status = self.process.wait()
        if status != 0 and self.frames:
            raise Failure(f"ffmpeg failed on the frames: {errors or ended(status)}")


def gif_note(durations_us: list[int]) -> str:
    """The line that says a GIF shows fewer frames than were drawn, or ""."""
    step = round(1e6 / GIF_MOST_FPS)
    # The GIF's frames are what the clock shows at every step from 0 (fps=...:round=up, below):
    # a frame on screen at no such time is left out.
    kept, start = 0, 0
    for duration in durations_us:
        kept += -(-start // step) * step < start + duration
        start += duration
    if kept == len(durations_us):
        return ""
    return (f"A GIF frame lasts {100 / GIF_MOST_FPS:g} cs at the least: took the frames from the "
            f"program's clock at {GIF_MOST_FPS:g} a second, {kept} of {len(durations_us)}, so "
            "that the motion keeps its speed")


def make(intermediate: Path, out: Path, durations_us: list[int], scratch: Path) -> str:
    """Writes the file out from the intermediate, frame n lasting durations_us[n], through
    scratch (in out's folder), so that out is either the whole recording or as it was. Returns
    a line to tell the user, or "". PNG frames are each moved into place in one rename."""
    kind = out.suffix.lower()
    frame_times.set_durations(intermediate, durations_us)
    total = sum(durations_us)
    # The frames keep the intermediate's times, to the microsecond.
    timing = ["-fps_mode", "passthrough", "-enc_time_base", "-1", *BITEXACT]
    note = ""
    if kind == ".gif":
        palette = scratch / "palette.png"
        ffmpeg("-i", str(intermediate), "-vf", "palettegen=stats_mode=full:reserve_transparent=0",
               str(palette))
        temporary = scratch / "out.gif"
        # Every frame with its own delay where each is shown for 2 cs or more; else the frames
        # the clock shows every 2 cs.
        delays = frame_times.gif_delays(durations_us, round(100 / GIF_MOST_FPS))
        taken = "" if delays else f"fps={GIF_MOST_FPS:g}:round=up,"
        ffmpeg("-i", str(intermediate), "-i", str(palette), "-lavfi",
               f"[0:v]{taken}null[v];[v][1:v]paletteuse=dither=none", *timing, "-loop", "0",
               str(temporary))
        if delays:
            frame_times.set_gif_delays(temporary, delays)
        else:
            note = gif_note(durations_us)
        temporary.replace(out)
    elif kind in (".mp4", ".webm"):
        # 4:2:0 chroma needs an even size: an odd last row or column is repeated.
        even = "pad=ceil(iw/2)*2:ceil(ih/2)*2:0:0:black"
        codec = (["-c:v", "libx264", "-preset", "medium", "-crf", "18", "-movflags", "+faststart"]
                 if kind == ".mp4" else
                 ["-c:v", "libvpx-vp9", "-b:v", "0", "-crf", "24", "-row-mt", "1"]) + THREADS
        temporary = scratch / f"out{kind}"
        ffmpeg("-i", str(intermediate), "-vf", even, *timing, *codec, "-pix_fmt", "yuv420p",
               str(temporary))
        try:
            if kind == ".mp4":
                frame_times.set_end(temporary, total)
            else:
                frame_times.set_webm_end(temporary, total)
        except Failure:
            # A take of hours, in 64-bit times: it keeps the end ffmpeg gave it, its last
            # frame a little short, rather than be lost.
            pass
        temporary.replace(out)
    else:
        frames = scratch / "frames"
        frames.mkdir()
        ffmpeg("-i", str(intermediate), *timing, "-start_number", "1",
               str(frames / "frame-%04d.png"))
        place_frames(frames, out)
    return note


def place_frames(frames: Path, out: Path) -> None:
    """Moves the frames made in frames into place as out's, each in one rename, then removes
    those of an earlier, longer recording beyond them, so that the folder never holds fewer
    frames than either recording."""
    made = sorted(frames.iterdir())
    for picture in made:
        os.replace(picture, png_frame(out, int(picture.stem.split("-")[1])))
    for old in png_frames(out)[len(made):]:
        old.unlink()

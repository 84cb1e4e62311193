"""The frames of a recording into their file, with ffmpeg.

While the program runs, its frames stream into a lossless intermediate (QuickTime RLE, cheap
to write, small for a drawing's flat colours), so that no more than a frame or two is ever held
in memory, however long the recording. Once it has ended, the
intermediate becomes the file asked for, each frame lasting 1/fps seconds: a GIF with a palette
made from the frames themselves (so that a drawing of few colours keeps them exactly), H.264 or
VP9 video, or numbered PNG files. The same frames at the same rate make the same bytes every
time: the encoders run bit-exact, on a fixed number of threads, and write no dates.

ffmpeg runs in a session of its own, so that a Ctrl-C meant for the command does not kill it
halfway: the command stops the take and has ffmpeg finish the file."""
from __future__ import annotations

import fcntl
import os
import subprocess
from pathlib import Path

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
    """The lossless file the frames stream into as they come."""

    def __init__(self, path: Path, width: int, height: int) -> None:
        self.path = path
        self.width, self.height = width, height
        self.frames = 0
        # GL's rows come bottom up; the nominal rate is replaced when the file is made.
        try:
            self.process = start(
                [*QUIET, "-f", "rawvideo", "-pix_fmt", "bgra", "-s", f"{width}x{height}", "-r",
                 "100", "-i", "-", "-vf", "vflip", "-c:v", "qtrle", "-pix_fmt", "rgb24", str(path)],
                own_group=True, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                stderr=subprocess.PIPE)
        except FileNotFoundError:
            raise Failure(MISSING) from None
        assert self.process.stdin is not None
        # Room for a few frames in the pipe, so that ffmpeg's pauses do not reach the program.
        try:
            fcntl.fcntl(self.process.stdin.fileno(), fcntl.F_SETPIPE_SZ, 16 << 20)
        except OSError:
            pass

    def add(self, bgra: memoryview) -> None:
        assert self.process.stdin is not None
        self.process.stdin.write(bgra)
        self.frames += 1

    def close(self) -> None:
        assert self.process.stdin is not None and self.process.stderr is not None
        try:
            self.process.stdin.close()
        except BrokenPipeError:
            pass
        errors = self.process.stderr.read().decode(errors="replace").strip()
        status = self.process.wait()
        if status != 0:
            raise Failure(f"ffmpeg failed on the frames: {errors or ended(status)}")


def paced(fps: float) -> str:
    # Frame n starts at n / fps, whatever the intermediate's nominal rate.
    return f"setpts=N/({fps:.6f}*TB)"


def make(intermediate: Path, out: Path, fps: float, scratch: Path) -> None:
    """Writes the file out from the intermediate, through scratch (in out's folder), so that out
    is either the whole recording or as it was: made whole in scratch, then moved into place in
    one rename."""
    kind = out.suffix.lower()
    timing = ["-fps_mode", "passthrough", *BITEXACT]
    if kind == ".gif":
        palette = scratch / "palette.png"
        ffmpeg("-i", str(intermediate), "-vf", "palettegen=stats_mode=full:reserve_transparent=0",
               str(palette))
        temporary = scratch / "out.gif"
        ffmpeg("-i", str(intermediate), "-i", str(palette), "-lavfi",
               f"[0:v]{paced(min(fps, GIF_MOST_FPS))}[v];[v][1:v]paletteuse=dither=none",
               *timing, "-loop", "0", str(temporary))
        temporary.replace(out)
    elif kind in (".mp4", ".webm"):
        # 4:2:0 chroma needs an even size: an odd last row or column is repeated.
        even = "pad=ceil(iw/2)*2:ceil(ih/2)*2:0:0:black"
        codec = (["-c:v", "libx264", "-preset", "medium", "-crf", "18", "-movflags", "+faststart"]
                 if kind == ".mp4" else
                 ["-c:v", "libvpx-vp9", "-b:v", "0", "-crf", "24", "-row-mt", "1"]) + THREADS
        temporary = scratch / f"out{kind}"
        ffmpeg("-i", str(intermediate), "-vf", f"{paced(fps)},{even}", *timing, *codec,
               "-pix_fmt", "yuv420p", str(temporary))
        temporary.replace(out)
    else:
        frames = scratch / "frames"
        frames.mkdir()
        ffmpeg("-i", str(intermediate), *timing, "-start_number", "1",
               str(frames / "frame-%04d.png"))
        place_frames(frames, out)


def place_frames(frames: Path, out: Path) -> None:
    """Moves the frames made in frames into place as out's, each in one rename, then removes
    those of an earlier, longer recording beyond them, so that the folder never holds fewer
    frames than either recording."""
    made = sorted(frames.iterdir())
    for picture in made:
        os.replace(picture, png_frame(out, int(picture.stem.split("-")[1])))
    for old in png_frames(out)[len(made):]:
        old.unlink()

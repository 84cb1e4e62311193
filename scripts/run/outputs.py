"""What a recording or a vector frame is written to: the formats by extension, and the checks
made before anything runs, so that a mistake costs no build and leaves no half-written file."""
from __future__ import annotations

import os
import re
import shutil
import tempfile
from contextlib import contextmanager
from pathlib import Path
from typing import Iterator

from .failure import Failure

RECORDINGS = {
    ".gif": "an animated GIF that loops",
    ".mp4": "H.264 video, yuv420p",
    ".webm": "VP9 video",
    ".png": "one PNG a frame, NAME-0001.png and on",
}
VECTORS = {".svg": "SVG", ".pdf": "PDF", ".eps": "EPS"}
# --fps: from a frame every 10 s (a slide show) to a frame a millisecond, beyond what a screen
# shows and the finest that the timestamps are written to.
FPS_RANGE = (0.1, 1000.0)
# A file in each work folder that names the run it belongs to (owner()), so that the folder of a
# run that was killed is known for one and cleared by the next run, and a live run's never.
WORK_MARK = ".orvandel-work"


def whole_number(option: str, text: str) -> int:
    if not re.fullmatch(r"[0-9]+", text) or int(text) == 0:
        raise Failure(f"{option} takes a whole number above 0, not {text}", 2)
    return int(text)


def frame_rate(option: str, text: str) -> float:
    low, high = FPS_RANGE
    try:
        value = float(text)
    except ValueError:
        value = 0.0
    if not low <= value <= high:
        raise Failure(f"{option} takes a number from {low:g} to {high:g}, not {text}", 2)
    return value


def png_frame(out: Path, index: int) -> Path:
    """The file of frame index (from 1) of a PNG recording named out."""
    return out.with_name(f"{out.stem}-{index:04d}.png")


def png_frames(out: Path) -> list[Path]:
    """The frames of an earlier PNG recording named out."""
    pattern = re.compile(re.escape(out.stem) + r"-[0-9]{4,}\.png")
    if not out.parent.is_dir():
        return []
    return sorted(p for p in out.parent.iterdir() if pattern.fullmatch(p.name))


def existing(out: Path) -> list[Path]:
    """What a take written to out would replace: the file, or a PNG recording's frames."""
    if out.suffix.lower() == ".png":
        return png_frames(out)
    return [out] if out.exists() or out.is_symlink() else []


def partial(out: Path) -> Path:
    """Where a take cut short goes when out is already there: take.gif's is take.partial.gif."""
    return out.with_name(f"{out.stem}.partial{out.suffix}")


def owner(pid: int) -> str:
    """The process's id and start time (in clock ticks since boot), which name one process where
    an id alone is reused, and where the id counts: the boot and the process-id namespace, for a
    folder that another machine or container writes in too. "" for a process that is gone."""
    try:
        with open(f"/proc/{pid}/stat", "rb") as stat:
            fields = stat.read().rsplit(b")", 1)[1].split()
        with open("/proc/sys/kernel/random/boot_id") as boot:
            where = f"{boot.read().strip()}/{os.readlink(f'/proc/{pid}/ns/pid')}"
    except (OSError, IndexError):
        return ""
    return f"{pid} {fields[19].decode()} {where}"  # field 22, starttime, counted after the name


def clear_dead_work(folder: Path) -> None:
    """Removes the work folders there whose run is gone (killed, so that it could not clear its
    own). Only folders that carry the mark are looked at; a live run's are kept, and so are those
    of runs that this one cannot see (another machine's or container's)."""
    try:
        entries = [entry for entry in folder.iterdir() if entry.name.startswith(".")]
    except OSError:
        return
    here = owner(os.getpid()).split()[2:]
    for entry in entries:
        try:
            mark = (entry / WORK_MARK).read_text().split()
        except (OSError, UnicodeDecodeError):
            continue
        if (len(mark) != 3 or not mark[0].isdigit() or mark[2:] != here
                or owner(int(mark[0])) == " ".join(mark)):
            continue
        shutil.rmtree(entry, ignore_errors=True)


@contextmanager
def work_folder(out: Path) -> Iterator[Path]:
    """A hidden folder beside out (.STEM-XXXX) for a take's own files, so that the file is
    made in out's folder and moved into place in one rename; removed at the end, or by the
    next run if this one is killed."""
    folder = out.parent
    clear_dead_work(folder)
    with tempfile.TemporaryDirectory(prefix=f".{out.stem}-", dir=folder) as name:
        work = Path(name)
        (work / WORK_MARK).write_text(owner(os.getpid()) + "\n")
        yield work


def cannot_write_in(folder: Path) -> bool:
    """Whether nothing can be written in the folder, as the writers do: a scratch folder of
    theirs goes there. Tried, not looked up, since root passes every permission check and a
    read-only file system turns away only the write."""
    try:
        with tempfile.TemporaryDirectory(dir=folder, prefix=".orvandel-"):
            return False
    except OSError:
        return True


def file_problem(out: Path) -> str | None:
    """What keeps a file from being written at out, or None."""
    folder = out.parent
    if out.is_dir():
        return "a folder, not a file"
    if not folder.is_dir():
        return f"no folder {folder}"
    if cannot_write_in(folder):
        return f"cannot write in {folder}"
    return None


def folder_problem(folder: Path) -> str | None:
    """What keeps the folder from being made, or written in where it is, or None."""
    there = folder
    while not there.exists() and there != there.parent:
        there = there.parent
    if not there.is_dir():
        return f"{there} is not a folder"
    if cannot_write_in(there):
        return f"cannot write in {there}"
    return None


def checked_output(text: str, kinds: dict[str, str], force: bool) -> Path:
    """The output file, once its format is known and its folder can take it; an existing one
    only with force. All as a Failure with status 2 that names the file."""
    out = Path(text)
    if out.suffix.lower() not in kinds:
        known = ", ".join(kinds)
        raise Failure(f"{text}: unknown format {out.suffix or '(no extension)'}; "
                      f"known: {known}", 2)
    problem = file_problem(out)
    if problem:
        raise Failure(f"{text}: {problem}", 2)
    there = existing(out)
    # A take cut short goes beside what is there: that name, or a frame of it, taken by a
    # folder would lose the take at its end.
    for path in [*there, *(existing(partial(out)) if there else [])]:
        if path.is_dir():
            raise Failure(f"{path}: a folder, not a file", 2)
    if there and not force:
        raise Failure(f"{there[0]} exists; --force overwrites it", 2)
    return out

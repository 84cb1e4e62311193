"""What a recording or a vector frame is written to: the formats by extension, and the checks
made before anything runs, so that a mistake costs no build and leaves no half-written file."""
from __future__ import annotations

import re
import tempfile
from pathlib import Path

from .failure import Failure

RECORDINGS = {
    ".gif": "an animated GIF that loops",
    ".mp4": "H.264 video, yuv420p",
    ".webm": "VP9 video",
    ".png": "one PNG a frame, NAME-0001.png and on",
}
VECTORS = {".svg": "SVG", ".pdf": "PDF", ".eps": "EPS"}


def whole_number(option: str, text: str) -> int:
    if not re.fullmatch(r"[0-9]+", text) or int(text) == 0:
        raise Failure(f"{option} takes a whole number above 0, not {text}", 2)
    return int(text)


def positive_number(option: str, text: str) -> float:
    try:
        value = float(text)
    except ValueError:
        value = 0.0
    if not value > 0 or value == float("inf"):
        raise Failure(f"{option} takes a number above 0, not {text}", 2)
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
    existing = png_frames(out) if out.suffix.lower() == ".png" else [out] if out.exists() else []
    if existing and not force:
        raise Failure(f"{existing[0]} exists; --force overwrites it", 2)
    return out

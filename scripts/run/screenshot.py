"""A program's picture taken on a private virtual X display (the screenshot entry, and a headless
view): frame K as the program swaps it, read from GL by the preloaded recorder and saved as soon
as it is drawn; or, for a program the recorder cannot enter (a Windows program under Wine, one
run under valgrind, one that is not a GLUT program), its window from the X server a given time
after it opened."""
from __future__ import annotations

import socket
import subprocess
import time
from dataclasses import dataclass
from pathlib import Path
from typing import Any, Callable, Dict, Optional

from . import png
from .failure import Failure
from .processes import ended, stop, tied
from .frame_stream import MAGIC, FrameStream
from .xserver import PrivateDisplay
from .xwindows import first_viewable_window, program_window, wait_for_window

LIBRARY = "libframe_capture.so"


@dataclass
class Shot:
    out: str
    command: list[str]
    who: str  # what the messages call the program
    wait: float  # for the frame (or the window)
    library_dir: Path | None = None  # the recorder's
    frame: int = 1  # the frame taken, 1 for the first
    # Where set, the window is taken from the X server this many seconds after it opened, not
    # a frame from GL; title picks the window then.
    after: float | None = None
    title: str | None = None
    env: dict[str, str] | None = None  # the program's environment, but for DISPLAY (ours)
    stderr: int | None = None  # where the program's errors go, if not to ours
    # A display already there to take it on (the watch loop keeps one for all its pictures),
    # else one of its own for the take.
    display: PrivateDisplay | None = None
    # How the program starts, with its environment and descriptors to pass (each with the
    # variable that names it), where not as a process of its own (the watch loop's warm start).
    start: Optional[Callable[[list, Dict[str, str], Optional[int], Dict[str, int]], Any]] = None


def take(shot: Shot) -> int:
    """0 once the picture is saved (import's exit status for a window taken); a Failure, with
    one message, where there is none."""
    if shot.display is not None:
        return window(shot, shot.display) if shot.after is not None else frame(shot, shot.display)
    with PrivateDisplay() as display:
        if shot.after is not None:
            return window(shot, display)
        return frame(shot, display)


def start(shot: Shot, env: dict[str, str], fds: dict[str, int] | None = None) -> Any:
    fds = fds or {}
    try:
        if shot.start is not None:
            return shot.start(shot.command, env, shot.stderr, fds)
        return subprocess.Popen(shot.command, stderr=shot.stderr, pass_fds=tuple(fds.values()),
                                env={**env, **{name: str(fd) for name, fd in fds.items()}},
                                **tied())
    except OSError as error:
        raise Failure(f"{shot.who} could not start: {error.strerror}") from None


def frame(shot: Shot, display: PrivateDisplay) -> int:
    assert shot.library_dir is not None
    library = shot.library_dir / LIBRARY
    if not library.is_file():
        raise Failure(f"{shot.who}: no recorder at {library}; build the target frame_capture "
                      "with -DORVANDEL_RECORDER=ON")
    env = display.env(shot.env)
    ours, theirs = socket.socketpair()
    # After what is preloaded already: the sanitizers' runtime has to come first.
    preload = " ".join(p for p in (env.get("LD_PRELOAD", ""), str(library.resolve())) if p)
    env.update(LD_PRELOAD=preload, ORVANDEL_RECORD_FROM=str(shot.frame),
               ORVANDEL_RECORD_FRAMES="1")
    try:
        program = start(shot, env, {"ORVANDEL_RECORD_FD": theirs.fileno()})
    finally:
        theirs.close()
    frames = FrameStream(ours, shot.who)
    try:
        ours.settimeout(shot.wait)
        try:
            header = frames.header()
        except socket.timeout:
            raise Failure(not_drawn(shot, display.name)) from None
        if header is None:
            try:
                program.wait(2)  # it closed the stream as it ended
            except subprocess.TimeoutExpired:
                pass
            how = ended(program.returncode) if program.returncode is not None else "stopped"
            raise Failure(f"{shot.who} {how} before {frame_name(shot.frame)}")
        magic, width, height, index, _, _ = header
        if magic != MAGIC or index != shot.frame:
            raise Failure(frames.out_of_step)
        with frames.pixels(width, height) as pixels:
            picture = png.from_rgb(width, height, pixels)
        # Written before the program is stopped, which takes a while of its own.
        png.write(Path(shot.out), picture)
    finally:
        frames.close()
        ours.close()
        stop(program)
    return 0


def frame_name(k: int) -> str:
    return "drawing a frame" if k == 1 else f"drawing frame {k}"


def not_drawn(shot: Shot, display: str) -> str:
    """Why no frame came within the wait: no window, or a window that drew too few frames (a
    drawing that draws when its window needs it stops at its first)."""
    if first_viewable_window(display) is None:
        return f"{shot.who} opened no window within {shot.wait:g} s; stopped it"
    if shot.frame == 1:
        return f"{shot.who} drew no frame within {shot.wait:g} s; stopped it"
    return (f"{shot.who} did not draw frame {shot.frame} within {shot.wait:g} s (a drawing that "
            "draws only when its window needs it may stop at its first frame); stopped it")


def window(shot: Shot, display: PrivateDisplay) -> int:
    assert shot.after is not None
    program = start(shot, display.env(shot.env))
    try:
        found = wait_for_window(program, program_window(display.name, shot.title), shot.wait,
                                shot.who)
        time.sleep(shot.after)
        if program.poll() is not None:
            raise Failure(f"{shot.who} {ended(program.returncode)} before its window was taken")
        return subprocess.call(["import", "-window", found, shot.out], env=display.env(),
                               **tied())
    finally:
        stop(program)

"""How view shows a built program: in a window on the display, or without one (or with --frame)
as its picture, frame K of it taken on a virtual display."""
from __future__ import annotations

import os
import subprocess
import sys
from pathlib import Path
from typing import Any, Callable

from . import build
from .failure import Failure
from .processes import ended, shell_status, stop, tied
from .request import ViewRequest
from .screenshot import LIBRARY, Shot, take
from .settings import ROOT, Env, Settings
from .targets import Target
from .xserver import PrivateDisplay
from .xwindows import new_window, wait_for_window


def picture(target: Target, settings: Settings) -> str:
    """Where the target's screenshot goes."""
    return settings.screenshot or str(target.picture)


# The build trees whose recorder this command has built: once a run is enough.
RECORDERS_BUILT: set[Path] = set()


def recorder_dir(target: Target, settings: Settings) -> Path:
    """Where the recorder that takes the target's picture is: $ORVANDEL_RECORDER_DIR as it is,
    or built in the target's own tree unless it is newer there than its sources (a build of
    it, even with nothing to do, would cost each picture most of a second)."""
    if settings.recorder_dir:
        return settings.recorder_dir
    assert target.build_dir is not None
    folder = target.build_dir / "record"
    if target.build_dir not in RECORDERS_BUILT and not newer_than_sources(folder / LIBRARY):
        build.recorder(ROOT, target.build_dir)
    RECORDERS_BUILT.add(target.build_dir)
    return folder


def newer_than_sources(library: Path) -> bool:
    try:
        made = library.stat().st_mtime_ns
        return all(source.stat().st_mtime_ns <= made for source in (ROOT / "record").iterdir())
    except OSError:
        return False


def headless(target: Target, settings: Settings, env: Env, display: PrivateDisplay | None = None,
             start: Callable[..., Any] | None = None) -> int:
    """Frame K of the target, saved as its picture as soon as it is drawn: on a private display,
    or the one given, started as a process of its own or by start (screenshot.Shot)."""
    out = picture(target, settings)
    shot = Shot(out=out, command=[str(target.program), *target.headless_args, *target.args],
                who=target.shown_as, wait=target.window_wait or settings.screenshot_wait,
                frame=target.frame, library_dir=recorder_dir(target, settings), env=env,
                stderr=target.stderr, display=display, start=start)
    status = take(shot)
    if status == 0:
        which = "first frame" if target.frame == 1 else f"frame {target.frame}"
        ran = "Ran" if settings.display else "No display: ran"  # on a display, --frame asked
        print(f"{ran} {target.shown_as} on a virtual display and saved its {which} to {out}")
    return status


def on_display(target: Target, settings: Settings, env: Env) -> int:
    command = [str(target.program), *target.args]
    if target.window_wait is None:
        sys.stdout.flush()
        try:
            os.execve(command[0], command, env)
        except OSError as error:
            raise Failure(f"{command[0]}: {error.strerror}", 127) from None
    # The program runs until it ends, once a window of its own is there.
    assert settings.display
    find = new_window(settings.display)
    program = subprocess.Popen(command, env=env, stderr=target.stderr, **tied())
    try:
        wait_for_window(program, find, target.window_wait, target.shown_as, poll=0.2)
        status = program.wait()
        if status < 0:  # a crash says how, where a shell running it would have
            raise Failure(f"{target.shown_as} {ended(status)}", shell_status(status))
        return status
    finally:
        stop(program)


Show = Callable[[Target, Settings, Env], int]

def as_picture(request: ViewRequest, settings: Settings) -> bool:
    """Without a display, or with --frame asked, the program is shown as its picture."""
    return not settings.display or "frame" in request.options


# How the built program is shown: the first row whose test holds. Watching the file repeats
# build and show (watch_mode.py), and sanitizers are a setting of the build.
SHOWS: list[tuple[Callable[[ViewRequest, Settings], bool], Show]] = [
    (as_picture, headless),
    (lambda request, settings: True, on_display),
]


def show_for(request: ViewRequest, settings: Settings) -> Show:
    return next(show for test, show in SHOWS if test(request, settings))

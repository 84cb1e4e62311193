"""How view shows a built program: in a window on the display, or without one as a screenshot
taken on a virtual display."""
from __future__ import annotations

import os
import subprocess
import sys
from typing import Callable

from .failure import Failure
from .processes import ended, shell_status, stop, tied
from .request import ViewRequest
from .screenshot import Shot, take
from .settings import Env, Settings
from .targets import Target
from .xwindows import new_window, wait_for_window


def picture(target: Target, settings: Settings) -> str:
    """Where the target's screenshot goes."""
    return settings.screenshot or str(target.picture)


def headless(target: Target, settings: Settings, env: Env) -> int:
    out = picture(target, settings)
    shot = Shot(out=out, command=[str(target.program), *target.headless_args, *target.args],
                who=target.shown_as, title=target.title or settings.screenshot_title,
                wait=target.window_wait or settings.screenshot_wait,
                delay=settings.screenshot_delay, env=env, stderr=target.stderr)
    status = take(shot)
    if status == 0:
        print(f"No display: ran {target.shown_as} on a virtual display and saved its window to "
              f"{out}")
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

# How the built program is shown: the first row whose test holds. A coming way of showing
# (a picture at a given frame, say) is a row ahead of these, tested on its option; watching the
# file repeats build and show (watch_mode.py), and sanitizers are a setting of the build.
SHOWS: list[tuple[Callable[[ViewRequest, Settings], bool], Show]] = [
    (lambda request, settings: not settings.display, headless),
    (lambda request, settings: True, on_display),
]


def show_for(request: ViewRequest, settings: Settings) -> Show:
    return next(show for test, show in SHOWS if test(request, settings))

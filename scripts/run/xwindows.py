"""The windows on an X display, as xwininfo lists them, and waiting for a program's window."""
from __future__ import annotations

import os
import subprocess
import time
from typing import Callable, Optional

from .failure import Failure
from .processes import ended


def xwininfo(display: str, *args: str) -> str:
    """xwininfo's report; "" where it fails, as for a window that is already gone."""
    env = dict(os.environ, DISPLAY=display)
    result = subprocess.run(["xwininfo", *args], env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True)
    return result.stdout if result.returncode == 0 else ""


def named_windows(report: str) -> list[str]:
    """The ids of the windows in a -tree or -children report that have a name."""
    ids = []
    for line in report.splitlines():
        fields = line.split()
        if len(fields) >= 2 and fields[0].startswith("0x") and fields[1].startswith('"'):
            ids.append(fields[0])
    return ids


def all_named_windows(display: str) -> set[str]:
    return set(named_windows(xwininfo(display, "-root", "-tree")))


def first_viewable_window(display: str) -> str | None:
    """The first named top-level window that is viewable: Wine keeps named helper windows
    unmapped."""
    for window in named_windows(xwininfo(display, "-root", "-children")):
        if "Map State: IsViewable" in xwininfo(display, "-id", window):
            return window
    return None


def window_titled(display: str, title: str) -> str | None:
    for line in xwininfo(display, "-name", title).splitlines():
        if "Window id:" in line:
            return line.split()[3]
    return None


def program_window(display: str, title: str | None) -> Callable[[], Optional[str]]:
    """How to find a program's window on a display of its own: by its title if given, else the
    first viewable named one."""
    if title:
        return lambda: window_titled(display, title)
    return lambda: first_viewable_window(display)


def new_window(display: str) -> Callable[[], Optional[str]]:
    """How to find a new program's window on a shared display: GLUT marks its windows with no
    process id, so a named window that was not there before counts as its."""
    before = all_named_windows(display)
    return lambda: next(iter(sorted(all_named_windows(display) - before)), None)


def wait_for_window(program: subprocess.Popen, find: Callable[[], Optional[str]],
                    seconds: float, who: str, poll: float = 0.1) -> str:
    """The window that find() gives once there is one. A program that ends first, or opens none
    within the time, raises a Failure with one message beginning with who; stopping the program
    is the caller's."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        status = program.poll()
        if status is not None:
            raise Failure(f"{who} {ended(status)} without opening a window")
        window = find()
        if window:
            return window
        time.sleep(poll)
    raise Failure(f"{who} opened no window within {seconds:g} s; stopped it")

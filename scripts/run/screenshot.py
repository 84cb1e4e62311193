"""A program's window taken on a private virtual X display (the screenshot entry, and a
headless view)."""
from __future__ import annotations

import subprocess
import time
from dataclasses import dataclass

from .failure import Failure
from .processes import ended, stop, tied
from .xserver import PrivateDisplay
from .xwindows import program_window, wait_for_window


@dataclass
class Shot:
    out: str
    command: list[str]
    who: str  # what the messages call the program
    wait: float  # for the window
    delay: float  # how long the window draws before it is taken
    title: str | None = None
    env: dict[str, str] | None = None  # the program's environment, but for DISPLAY (ours)
    stderr: int | None = None  # where the program's errors go, if not to ours


def take(shot: Shot) -> int:
    """import's exit status once the picture is taken; a Failure where there is no window."""
    with PrivateDisplay() as display:
        try:
            program = subprocess.Popen(shot.command, env=display.env(shot.env),
                                       stderr=shot.stderr, **tied())
        except OSError as error:
            raise Failure(f"{shot.who} could not start: {error.strerror}") from None
        try:
            window = wait_for_window(program, program_window(display.name, shot.title), shot.wait,
                                     shot.who)
            time.sleep(shot.delay)
            if program.poll() is not None:
                raise Failure(f"{shot.who} {ended(program.returncode)} before its window was "
                              "taken")
            return subprocess.call(["import", "-window", window, shot.out], env=display.env(),
                                   **tied())
        finally:
            stop(program)

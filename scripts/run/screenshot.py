"""screenshot OUT.png PROGRAM [ARGS...]

Runs PROGRAM on a private virtual X display (Xvfb), waits for its window, lets it draw for
SCREENSHOT_DELAY seconds (0.8 by default), saves the window to OUT.png and stops both. The
window taken is the first named top-level one that is viewable, or the one titled
SCREENSHOT_TITLE if set. Exits non-zero, with one message, when the program ends before its
window could be taken or opens none within SCREENSHOT_WAIT seconds (20); the message names the
program, or begins with SCREENSHOT_NAME if set."""
from __future__ import annotations

import os
import subprocess
import sys
import time
from dataclasses import dataclass

from .failure import Failure
from .processes import stop
from .xserver import PrivateDisplay
from .xwindows import program_window, wait_for_window

USAGE = "usage: screenshot OUT.png PROGRAM [ARGS...]"


@dataclass
class Shot:
    out: str
    command: list[str]
    who: str
    title: str | None = None
    wait: float = 20.0
    delay: float = 0.8
    env: dict[str, str] | None = None  # the program's environment, but for DISPLAY (ours)
    stderr: int | None = None  # where the program's errors go, if not to ours


def seconds(env: dict[str, str], name: str, default: float) -> float:
    value = env.get(name) or str(default)
    try:
        return float(value)
    except ValueError:
        raise Failure(f"{name}={value} is not a number of seconds", 2) from None


def from_env(out: str, command: list[str], env: dict[str, str]) -> Shot:
    """The shot as the SCREENSHOT_ variables set it."""
    return Shot(out=out, command=command,
                who=env.get("SCREENSHOT_NAME") or f"screenshot: {command[0]}",
                title=env.get("SCREENSHOT_TITLE") or None,
                wait=seconds(env, "SCREENSHOT_WAIT", 20),
                delay=seconds(env, "SCREENSHOT_DELAY", 0.8), env=env)


def take(shot: Shot) -> int:
    """import's exit status once the picture is taken; a Failure where there is no window."""
    with PrivateDisplay() as display:
        try:
            program = subprocess.Popen(shot.command, env=display.env(shot.env),
                                       stderr=shot.stderr)
        except OSError as error:
            raise Failure(f"{shot.who} could not start: {error.strerror}") from None
        try:
            window = wait_for_window(program, program_window(display.name, shot.title), shot.wait,
                                     shot.who)
            time.sleep(shot.delay)
            if program.poll() is not None:
                raise Failure(f"{shot.who} ended before its window was taken")
            return subprocess.call(["import", "-window", window, shot.out], env=display.env())
        finally:
            stop(program)


def main(args: list[str]) -> int:
    if args[:1] in (["-h"], ["--help"]):
        print(__doc__)
        return 0
    if len(args) < 2:
        print(USAGE, file=sys.stderr)
        return 2
    return take(from_env(args[0], args[1:], dict(os.environ)))

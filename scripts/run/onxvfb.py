"""on-xvfb PROGRAM [ARGS...]: runs PROGRAM on a private virtual X display and exits with its
status."""
from __future__ import annotations

import subprocess
import sys

from .failure import Failure
from .processes import shell_status, stop
from .xserver import PrivateDisplay

USAGE = "usage: on-xvfb PROGRAM [ARGS...]"


def run(command: list[str]) -> int:
    with PrivateDisplay() as display:
        try:
            program = subprocess.Popen(command, env=display.env())
        except OSError as error:
            raise Failure(f"on-xvfb: {command[0]}: {error.strerror}", 127) from None
        try:
            return shell_status(program.wait())
        finally:
            stop(program)


def main(args: list[str]) -> int:
    if args[:1] in (["-h"], ["--help"]):
        print(__doc__)
        return 0
    if len(args) < 1:
        print(USAGE, file=sys.stderr)
        return 2
    return run(args)

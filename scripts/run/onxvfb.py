"""A program run on a private virtual X display, with its exit status (the on-xvfb entry)."""
from __future__ import annotations

import subprocess

from .failure import Failure
from .processes import shell_status, stop, tied
from .xserver import PrivateDisplay


def run(command: list[str]) -> int:
    with PrivateDisplay() as display:
        try:
            program = subprocess.Popen(command, env=display.env(), **tied())
        except OSError as error:
            raise Failure(f"{command[0]}: {error.strerror}", 127) from None
        try:
            return shell_status(program.wait())
        finally:
            stop(program)

"""Child processes: started so that they end with this process, stopped, and reported as the
shell reports them; and the signals that end a take, caught so that it can be finished."""
from __future__ import annotations

import ctypes
import os
import signal
import subprocess
from types import FrameType
from typing import Any, Callable

STOP_GRACE_SECONDS = 5
PR_SET_PDEATHSIG = 1  # <linux/prctl.h>
# Resolved here, in the parent: the child, between fork and exec, only makes the call.
_prctl = ctypes.CDLL(None, use_errno=True).prctl
# The signals that stop a take as a program that ended does: Ctrl-C, kill, a closed terminal.
INTERRUPTIONS = (signal.SIGINT, signal.SIGTERM, signal.SIGHUP)


def tied(own_group: bool = False, death_signal: int = signal.SIGKILL) -> dict[str, Any]:
    """Popen's keyword arguments for a child that ends with this process, a kill -9 of it
    included: the kernel sends the child death_signal when its parent dies. With own_group the
    child has a session of its own, out of reach of the terminal's Ctrl-C, for the children
    that this process stops itself once it has finished with them (Xvfb, a recorded program,
    ffmpeg)."""
    parent = os.getpid()
    number = int(death_signal)

    def bind() -> None:
        _prctl(ctypes.c_int(PR_SET_PDEATHSIG), ctypes.c_ulong(number), ctypes.c_ulong(0),
               ctypes.c_ulong(0), ctypes.c_ulong(0))
        if os.getppid() != parent:  # the parent died before the call took hold
            os.kill(os.getpid(), number)
    return {"preexec_fn": bind, "start_new_session": own_group}


def start(command: list[str], own_group: bool = False, death_signal: int = signal.SIGKILL,
          **popen: Any) -> subprocess.Popen:
    """subprocess.Popen(command, **popen) for a child tied to this process (see tied)."""
    return subprocess.Popen(command, **tied(own_group, death_signal), **popen)


def shell_status(returncode: int) -> int:
    """A signal's death as 128 + the signal's number, as the shell reports it."""
    return 128 - returncode if returncode < 0 else returncode


def signal_name(number: int) -> str:
    try:
        return signal.Signals(number).name
    except ValueError:
        return "unknown"


def ended(returncode: int) -> str:
    """How a program ended, in the one wording of every message that tells it: "ended with
    status 3", or for a program a signal killed "ended by signal 9 (SIGKILL)"."""
    if returncode >= 0:
        return f"ended with status {returncode}"
    number = -returncode
    return f"ended by signal {number} ({signal_name(number)})"


def ask_to_stop(process: subprocess.Popen | None) -> None:
    """Terminates the process if it still runs, without waiting: stop() waits for it."""
    if process is not None and process.poll() is None:
        process.terminate()


def stop(process: subprocess.Popen | None) -> None:
    """Terminates the process if it still runs and waits until it is gone; one that ignores the
    request is killed."""
    if process is None:
        return
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(STOP_GRACE_SECONDS)
        except subprocess.TimeoutExpired:
            process.kill()
    process.wait()


class Interrupted(Exception):
    """Raised by Interruptions.waiting() when one of INTERRUPTIONS came."""


class Interruptions:
    """`with Interruptions() as caught:` catches INTERRUPTIONS in the block, as the first one's
    number in caught.number (None if none came), and puts the earlier handlers back at its end.
    A signal raises Interrupted only inside `with caught.waiting():`, around a wait that it
    should cut short; elsewhere the work it came during (a frame half written, a file being
    made) is finished first, and the caller looks at caught.number."""

    def __init__(self) -> None:
        self.number: int | None = None
        self._raising = False
        self._before: dict[int, Callable[..., Any] | int | None] = {}

    def __enter__(self) -> Interruptions:
        for number in INTERRUPTIONS:
            self._before[number] = signal.signal(number, self._caught)
        return self

    def __exit__(self, *exception: object) -> None:
        for number, handler in self._before.items():
            signal.signal(number, handler)

    def _caught(self, number: int, frame: FrameType | None) -> None:
        if self.number is None:
            self.number = number
        if self._raising:
            raise Interrupted()

    def waiting(self) -> _Waiting:
        return _Waiting(self)

    def status(self) -> int:
        """The exit status of a command that a signal interrupted, 128 + its number as the
        shell's; 0 where none came."""
        return 0 if self.number is None else 128 + self.number

    def told(self) -> str:
        """The signal that came, as a message says it: "SIGINT (Ctrl-C)"."""
        assert self.number is not None
        name = signal_name(self.number)
        return f"{name} (Ctrl-C)" if self.number == signal.SIGINT else name


class _Waiting:
    def __init__(self, caught: Interruptions) -> None:
        self.caught = caught

    def __enter__(self) -> None:
        if self.caught.number is not None:
            raise Interrupted()
        self.caught._raising = True

    def __exit__(self, *exception: object) -> None:
        self.caught._raising = False

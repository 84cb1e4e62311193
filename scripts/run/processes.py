"""Child processes as the shell reports them."""
from __future__ import annotations

import signal
import subprocess

STOP_GRACE_SECONDS = 5


def shell_status(returncode: int) -> int:
    """A signal's death as 128 + the signal's number, as the shell reports it."""
    return 128 - returncode if returncode < 0 else returncode


def ended(returncode: int) -> str:
    """How a program ended, in the one wording of every message that tells it: "ended with
    status 3", or for a program a signal killed "ended by signal 9 (SIGKILL)"."""
    if returncode >= 0:
        return f"ended with status {returncode}"
    number = -returncode
    try:
        name = signal.Signals(number).name
    except ValueError:
        name = "unknown"
    return f"ended by signal {number} ({name})"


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

"""Child processes as the shell reports them."""
from __future__ import annotations

import subprocess

STOP_GRACE_SECONDS = 5


def shell_status(returncode: int) -> int:
    """A signal's death as 128 + the signal's number, as the shell reports it."""
    return 128 - returncode if returncode < 0 else returncode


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

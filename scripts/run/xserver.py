"""A private virtual X display: an Xvfb of its own, on a display number that Xvfb picks, so that
parallel runs never collide."""
from __future__ import annotations

import os
import select
import signal
import subprocess
import time
from types import TracebackType
from typing import Callable

from .failure import Failure
from .processes import start, stop

START_SECONDS = 10
SCREEN = "1280x1024x24"


class PrivateDisplay:
    """`with PrivateDisplay() as display:` starts Xvfb and gives its name (":N") as
    display.name and an environment for programs on it as display.env(). Leaving the block stops
    the server and waits until it is gone, since a server still shutting down removes the socket
    of the same display number that the next one may already have taken."""

    def __init__(self) -> None:
        self.name = ""
        self.server: subprocess.Popen | None = None

    def __enter__(self) -> PrivateDisplay:
        self.start()
        return self

    def __exit__(self, kind: type[BaseException] | None, error: BaseException | None,
                 trace: TracebackType | None) -> None:
        self.stop()

    def start(self) -> None:
        read_end, write_end = os.pipe()
        try:
            # Xvfb writes the display number to the descriptor once it accepts connections. Out
            # of the terminal's Ctrl-C, since the programs on it are stopped first; told to end
            # with SIGTERM if this process is killed, so that it removes its lock and socket.
            self.server = start(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", SCREEN, "-nolisten", "tcp",
                 "-noreset"], own_group=True, death_signal=signal.SIGTERM,
                pass_fds=(write_end,), stdin=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        except OSError as error:
            os.close(read_end)
            raise Failure(f"Xvfb did not start: {error.strerror}") from None
        finally:
            os.close(write_end)
        try:
            number = read_line(read_end, START_SECONDS)
        except BaseException:  # Ctrl-C, which no longer reaches Xvfb itself
            self.stop()
            raise
        finally:
            os.close(read_end)
        if not number:
            self.stop()
            raise Failure("Xvfb did not start")
        self.name = ":" + number

    def stop(self) -> None:
        stop(self.server)
        self.server = None

    def env(self, base: dict[str, str] | None = None) -> dict[str, str]:
        env = dict(os.environ if base is None else base)
        env["DISPLAY"] = self.name
        return env


class KeptDisplay:
    """One private display for many takes (the watch loop's pictures): started at the first
    take, and again where its server has ended; stopped by close()."""

    def __init__(self) -> None:
        self.display: PrivateDisplay | None = None

    def get(self) -> PrivateDisplay:
        server = self.display.server if self.display else None
        if server is None or server.poll() is not None:
            self.close()
            display = PrivateDisplay()
            display.start()
            self.display = display
        assert self.display is not None
        return self.display

    def close(self) -> None:
        if self.display:
            self.display.stop()
        self.display = None


def on_a_display(display: str | None, env: dict[str, str], command: list[str],
                 headless_args: list[str], act: Callable[[list[str], dict[str, str]], int]) -> int:
    """act(command, env) on the display given (DISPLAY's), or else on a private one, with
    headless_args ahead of the program's own arguments."""
    if display:
        return act(command, env)
    with PrivateDisplay() as display:
        return act([command[0], *headless_args, *command[1:]], display.env(env))


def read_line(fd: int, seconds: float) -> str:
    """The first line written to fd within the time, without its newline; "" when the writer
    closed it or the time ran out first."""
    data = b""
    deadline = time.monotonic() + seconds
    while b"\n" not in data:
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            return ""
        chunk = os.read(fd, 64)
        if not chunk:
            return ""
        data += chunk
    return data.split(b"\n", 1)[0].decode().strip()

"""One frame of a GLUT program as SVG, PDF or EPS, drawn through GL's feedback mode into gl2ps
by a library preloaded into the program: the vector entry, and view --svg, --pdf and --eps."""
from __future__ import annotations

import os
import select
import subprocess
import time
from dataclasses import dataclass, replace
from pathlib import Path

from . import program_clock
from .failure import Failure
from .outputs import VECTORS, work_folder
from .processes import STOP_GRACE_SECONDS, ended, start, stop
from .xserver import on_a_display


@dataclass
class VectorFrame:
    out: Path
    command: list[str]
    wait: float  # for each frame, before the program counts as stopped drawing
    library_dir: Path  # the recorder's
    frame: int = 1
    who: str = ""  # what the messages call the program
    real_time: bool = False  # the program on the wall clock, not its own (program_clock.py)


class Lines:
    """The lines a descriptor is written, one at a time, each waited for up to a time."""

    def __init__(self, fd: int) -> None:
        self.fd = fd
        self.data = b""

    def next(self, seconds: float) -> str | None:
        """The next line without its newline; "" once the writer closed it, None when the time
        ran out first."""
        deadline = time.monotonic() + seconds
        while b"\n" not in self.data:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.fd], [], [], left)[0]:
                return None
            chunk = os.read(self.fd, 4096)
            if not chunk:
                return ""
            self.data += chunk
        line, self.data = self.data.split(b"\n", 1)
        return line.decode(errors="replace").strip()


def frames(n: int) -> str:
    return "no frame" if n == 0 else f"{n} frame{'s' if n != 1 else ''}"


def verdict_of(request: VectorFrame, lines: Lines) -> tuple[str, int, bool]:
    """The recorder's last line ("" when none came), how many frames the program swapped
    before it, and whether it stopped drawing: no swap for the view wait. The wait is for each
    frame, so a slow drawing on its way to a late frame is never cut short."""
    swapped = 0
    while True:
        line = lines.next(request.wait)
        if line is None:
            return "", swapped, True
        number = line[len("swap "):]
        if not line.startswith("swap ") or not number.isdigit():
            return line, swapped, False
        swapped = int(number)


def save(request: VectorFrame, env: dict[str, str]) -> int:
    library = request.library_dir / "libvector_capture.so"
    if not library.is_file():
        raise Failure(f"{request.who}: no recorder at {library}; build the target vector_capture "
                      "with -DORVANDEL_RECORDER=ON")
    out = request.out
    with work_folder(out) as scratch:
        temporary = Path(scratch) / f"frame{out.suffix.lower()}"
        read_end, write_end = os.pipe()
        preload = " ".join(p for p in (str(library.resolve()), env.get("LD_PRELOAD", "")) if p)
        child_env = {**env, "LD_PRELOAD": preload, "ORVANDEL_VECTOR_FILE": str(temporary),
                     "ORVANDEL_VECTOR_FORMAT": out.suffix.lower()[1:],
                     "ORVANDEL_VECTOR_FRAME": str(request.frame),
                     "ORVANDEL_VECTOR_FD": str(write_end),
                     **program_clock.environment(None, request.real_time)}
        try:
            program = start(request.command, env=child_env, pass_fds=(write_end,))
        except OSError as error:
            raise Failure(f"{request.who} could not start: {error.strerror}") from None
        finally:
            os.close(write_end)
        try:
            verdict, swapped, stopped_drawing = verdict_of(request, Lines(read_end))
            if not verdict and not stopped_drawing:
                # The program closed the pipe: it is ending; its status comes with its end.
                try:
                    program.wait(STOP_GRACE_SECONDS)
                except subprocess.TimeoutExpired:
                    pass
        finally:
            os.close(read_end)
            status = program.poll()
            stop(program)
        if verdict == "ok" or verdict.startswith("ok "):
            temporary.replace(out)
            print(f"Saved frame {request.frame} as {VECTORS[out.suffix.lower()]} in {out}")
            if verdict != "ok":
                print(verdict[3:])
            return 0
        if verdict:
            raise Failure(f"{request.who}: {verdict}; nothing was written")
        raise Failure(f"{request.who} {never_reached(request, swapped, stopped_drawing, status)}; "
                      "nothing was written")


def never_reached(request: VectorFrame, swapped: int, stopped_drawing: bool,
                  status: int | None) -> str:
    """Why frame K never came: the program drew so many frames, then stopped drawing or
    ended."""
    if stopped_drawing:
        how = f"stopped drawing (no frame for {request.wait:g} s)"
        if swapped == 0:
            return f"drew no frame for {request.wait:g} s; stopped it"
    else:
        how = ended(status) if status is not None else "closed the recorder's pipe"
        if swapped == 0:
            return f"{how} before its first frame"
    return f"drew {frames(swapped)}, then {how}; frame {request.frame} never came"


def run(request: VectorFrame, display: str | None, env: dict[str, str],
        headless_args: list[str]) -> int:
    return on_a_display(display, env, request.command, headless_args,
                        lambda command, env: save(replace(request, command=command), env))

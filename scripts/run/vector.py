"""One frame of a GLUT program as SVG, PDF or EPS, drawn through GL's feedback mode into gl2ps
by a library preloaded into the program: the vector entry, and view --svg, --pdf and --eps."""
from __future__ import annotations

import os
from dataclasses import dataclass, replace
from pathlib import Path

from .failure import Failure
from .outputs import VECTORS, work_folder
from .processes import ended, start, stop
from .xserver import on_a_display, read_line


@dataclass
class VectorFrame:
    out: Path
    command: list[str]
    wait: float  # for frame K, before the program counts as stopped
    library_dir: Path  # the recorder's
    frame: int = 1
    who: str = ""  # what the messages call the program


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
                     "ORVANDEL_VECTOR_FD": str(write_end)}
        try:
            program = start(request.command, env=child_env, pass_fds=(write_end,))
        except OSError as error:
            raise Failure(f"{request.who} could not start: {error.strerror}") from None
        finally:
            os.close(write_end)
        try:
            verdict = read_line(read_end, request.wait)
        finally:
            os.close(read_end)
            status = program.poll()
            stop(program)
        if verdict != "ok":
            if verdict:
                raise Failure(f"{request.who}: {verdict}; nothing was written")
            how = (ended(status) if status is not None else
                   f"did not reach frame {request.frame} within {request.wait:g} s; stopped it")
            raise Failure(f"{request.who} {how}; nothing was written")
        temporary.replace(out)
    print(f"Saved frame {request.frame} as {VECTORS[out.suffix.lower()]} in {out}")
    return 0


def run(request: VectorFrame, display: str | None, env: dict[str, str],
        headless_args: list[str]) -> int:
    return on_a_display(display, env, request.command, headless_args,
                        lambda command, env: save(replace(request, command=command), env))

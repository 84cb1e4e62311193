"""vector [--frame K] [--force] OUT PROGRAM [ARGS...]

Saves frame K (1, the first, by default) of PROGRAM, a GLUT program, as vector graphics in OUT:
.svg, .pdf or .eps. The frame is drawn through GL's feedback mode into gl2ps by a library
preloaded into the program ($ORVANDEL_RECORDER_DIR, or build/record/), in the order it was
drawn: what is drawn later covers what was drawn earlier, as in the window. On the display
DISPLAY names, or on a private virtual one. A program that ends, or has not reached frame K
within VIEW_WAIT seconds (20), writes nothing, and the command says so and fails."""
from __future__ import annotations

import os
import subprocess
import sys
import tempfile
from dataclasses import dataclass, replace
from pathlib import Path

from .failure import Failure
from .outputs import VECTORS, checked_output, whole_number
from .processes import shell_status, stop
from .xserver import on_a_display, read_line

USAGE = "usage: vector [--frame K] [--force] OUT PROGRAM [ARGS...]"


@dataclass
class VectorFrame:
    out: Path
    command: list[str]
    frame: int = 1
    wait: float = 20.0
    who: str = ""
    library_dir: Path = Path("build/record")


def save(request: VectorFrame, env: dict[str, str]) -> int:
    library = request.library_dir / "libvector_capture.so"
    if not library.is_file():
        raise Failure(f"{request.who}: no recorder at {library}; build the target vector_capture "
                      "with -DORVANDEL_RECORDER=ON")
    out = request.out
    with tempfile.TemporaryDirectory(prefix=f".{out.stem}-", dir=out.parent or ".") as scratch:
        temporary = Path(scratch) / f"frame{out.suffix.lower()}"
        read_end, write_end = os.pipe()
        preload = " ".join(p for p in (str(library.resolve()), env.get("LD_PRELOAD", "")) if p)
        child_env = {**env, "LD_PRELOAD": preload, "ORVANDEL_VECTOR_FILE": str(temporary),
                     "ORVANDEL_VECTOR_FORMAT": out.suffix.lower()[1:],
                     "ORVANDEL_VECTOR_FRAME": str(request.frame),
                     "ORVANDEL_VECTOR_FD": str(write_end)}
        try:
            program = subprocess.Popen(request.command, env=child_env, pass_fds=(write_end,))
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
            how = (f"ended (status {shell_status(status)})" if status is not None else
                   f"did not reach frame {request.frame} within {request.wait:g} s; stopped it")
            raise Failure(f"{request.who} {how}; nothing was written")
        temporary.replace(out)
    print(f"Saved frame {request.frame} as {VECTORS[out.suffix.lower()]} in {out}")
    return 0


def run(request: VectorFrame, env: dict[str, str], headless_args: list[str]) -> int:
    return on_a_display(env, request.command, headless_args,
                        lambda command, env: save(replace(request, command=command), env))


def main(args: list[str]) -> int:
    if args[:1] in (["-h"], ["--help"]):
        print(__doc__)
        return 0
    frame = "1"
    force = False
    while args and args[0].startswith("--"):
        flag = args.pop(0)
        if flag == "--force":
            force = True
        elif flag == "--frame" and args:
            frame = args.pop(0)
        else:
            print(f"vector: unknown option {flag}\n{USAGE}", file=sys.stderr)
            return 2
    if len(args) < 2:
        print(USAGE, file=sys.stderr)
        return 2
    env = dict(os.environ)
    request = VectorFrame(out=checked_output(args[0], VECTORS, force), command=args[1:],
                          frame=whole_number("--frame", frame),
                          wait=float(env.get("VIEW_WAIT") or 20), who=f"vector: {args[1]}",
                          library_dir=Path(env.get("ORVANDEL_RECORDER_DIR") or "build/record"))
    return run(request, env, [])

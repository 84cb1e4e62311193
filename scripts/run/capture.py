"""What --record, --svg, --pdf and --eps ask of the view command: checked before anything is
installed or built, then carried out on the built program."""
from __future__ import annotations

from dataclasses import dataclass
from pathlib import Path
from typing import Callable

from . import record, vector
from .failure import Failure
from .outputs import RECORDINGS, VECTORS, checked_output, positive_number, whole_number
from .view_args import USAGE, ViewRequest

VECTOR_OPTIONS = ("svg", "pdf", "eps")
# Options that belong to one of the two, and cannot stand without it.
BELONGS = {"frames": ("record",), "fps": ("record",), "frame": VECTOR_OPTIONS,
           "force": ("record", *VECTOR_OPTIONS)}


@dataclass
class Capture:
    """A checked request: run(command, env, headless_args, who) carries it out."""
    packages: tuple[str, ...]
    run: Callable[[list[str], dict[str, str], list[str], str, Path], int]


def plan(request: ViewRequest, env: dict[str, str]) -> Capture | None:
    options = request.options
    asked = [name for name in ("record", *VECTOR_OPTIONS) if name in options]
    for name, owners in BELONGS.items():
        if name in options and not any(owner in options for owner in owners):
            wanted = " or ".join(f"--{o}" for o in owners)
            raise Failure(f"view: --{name} goes with {wanted}\n{USAGE}", 2)
    if len(asked) > 1:
        raise Failure(f"view: --{asked[0]} and --{asked[1]} cannot go together; one at a time\n"
                      f"{USAGE}", 2)
    if not asked:
        return None
    for live in ("watch", "web", "sanitize"):
        if live in options:
            raise Failure(f"view: --{asked[0]} and --{live} cannot go together; one at a time\n"
                          f"{USAGE}", 2)
    force = bool(options.get("force"))
    wait = float(env.get("VIEW_WAIT") or 20)
    if asked[0] == "record":
        out = checked_output(str(options["record"]), RECORDINGS, force)
        frames = whole_number("--frames", str(options.get("frames", record.DEFAULT_FRAMES)))
        fps = positive_number("--fps", str(options["fps"])) if "fps" in options else None

        def run_record(command: list[str], env: dict[str, str], headless: list[str], who: str,
                       library_dir: Path) -> int:
            return record.run(record.Recording(out=out, command=command, frames=frames, fps=fps,
                                               wait=wait, who=who, library_dir=library_dir),
                              env, headless)
        return Capture(packages=("record",), run=run_record)

    out = checked_output(str(options[asked[0]]), {f".{asked[0]}": VECTORS[f".{asked[0]}"]}, force)
    frame = whole_number("--frame", str(options.get("frame", 1)))

    def run_vector(command: list[str], env: dict[str, str], headless: list[str], who: str,
                   library_dir: Path) -> int:
        return vector.run(vector.VectorFrame(out=out, command=command, frame=frame, wait=wait,
                                             who=who, library_dir=library_dir), env, headless)
    return Capture(packages=("record",), run=run_vector)


def library_dir(env: dict[str, str], build_dir: Path) -> Path:
    return Path(env.get("ORVANDEL_RECORDER_DIR") or build_dir / "record")


"""What --record, --svg, --pdf and --eps ask of the view command: the output file and the
numbers checked before anything is installed or built (view_args.py has checked how the options
combine), then carried out on the built program."""
from __future__ import annotations

from dataclasses import dataclass
from pathlib import Path
from typing import Callable, List, Optional

from . import build, record, targets, vector
from .outputs import RECORDINGS, VECTORS, checked_output, frame_rate, whole_number
from .request import ViewRequest
from .settings import ROOT, Env, Settings

VECTOR_OPTIONS = ("svg", "pdf", "eps")
CAPTURES = ("record", *VECTOR_OPTIONS)  # view_args.py says how they combine

# Takes the capture from a program: (command, display, env, headless_args, who, library_dir)
# to the exit status.
Take = Callable[[List[str], Optional[str], Env, List[str], str, Path], int]


@dataclass
class Capture:
    """A checked request: carry_out() takes it from the built program."""
    packages: tuple[str, ...]
    take: Take


def plan(request: ViewRequest, settings: Settings) -> Capture | None:
    options = request.options
    asked = [name for name in CAPTURES if name in options]
    if not asked:
        return None
    force = bool(options.get("force"))
    real_time = bool(options.get("real_time"))
    wait = settings.view_wait
    if asked[0] == "record":
        out = checked_output(str(options["record"]), RECORDINGS, force)
        frames = whole_number("--frames", str(options.get("frames", record.DEFAULT_FRAMES)))
        fps = frame_rate("--fps", str(options["fps"])) if "fps" in options else None

        def take_record(command: list[str], display: str | None, env: Env, headless: list[str],
                        who: str, library_dir: Path) -> int:
            return record.run(record.Recording(out=out, command=command, frames=frames, fps=fps,
                                               wait=wait, who=who, library_dir=library_dir,
                                               real_time=real_time),
                              display, env, headless)
        return Capture(packages=("record",), take=take_record)

    out = checked_output(str(options[asked[0]]), {f".{asked[0]}": VECTORS[f".{asked[0]}"]}, force)
    frame = whole_number("--frame", str(options.get("frame", 1)))

    def take_vector(command: list[str], display: str | None, env: Env, headless: list[str],
                    who: str, library_dir: Path) -> int:
        return vector.run(vector.VectorFrame(out=out, command=command, frame=frame, wait=wait,
                                             who=who, library_dir=library_dir,
                                             real_time=real_time),
                          display, env, headless)
    return Capture(packages=("record",), take=take_vector)


def carry_out(capture: Capture, request: ViewRequest, settings: Settings, env: Env) -> int:
    """Builds the program and the recorder, then takes the capture from the program."""
    build_dir = targets.build_folder(request, settings)
    target = targets.target(request, build_dir, settings)
    build.recorder(ROOT, build_dir)
    return capture.take([str(target.program), *target.args], settings.display, env,
                        target.headless_args, target.shown_as,
                        settings.recorder_dir or build_dir / "record")

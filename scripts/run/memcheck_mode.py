"""view --memcheck [DRAWING.cpp]: the drawing (or the viewer) built as always and run under
valgrind's memcheck on a virtual display for a few frames, its window saved as a headless view
saves it; then a line for each place in the user's files where an uninitialised value is used."""
from __future__ import annotations

import sys

from . import memcheck, memcheck_report, targets
from .failure import Failure
from .request import ViewRequest
from .screenshot import Shot, take
from .settings import Env, Settings
from .shows import picture
from .targets import drawing_source


def run(request: ViewRequest, settings: Settings, env: Env) -> int:
    memcheck.check_tools()
    build_dir = targets.build_folder(request, settings)
    target = targets.target(request, build_dir, settings)
    log = memcheck.log_file(build_dir, target.program.name)
    log.parent.mkdir(parents=True, exist_ok=True)
    log.unlink(missing_ok=True)
    out = picture(target, settings)
    print(f"view: running {target.shown_as} under memcheck, some tens of times slower, for "
          f"{memcheck.DRAW_SECONDS:g} s once its window is there", file=sys.stderr, flush=True)
    shot = Shot(out=out, command=[*memcheck.command(log), str(target.program),
                                  *target.headless_args, *target.args],
                who=target.shown_as, title=target.title or settings.screenshot_title,
                wait=settings.view_wait * memcheck.SLOWER, after=memcheck.DRAW_SECONDS,
                env=memcheck.environment(env))
    failure = None
    try:
        status = take(shot)
    except Failure as failed:
        failure, status = failed, 1
    user_files = {drawing_source(request.drawing)} if request.drawing else set()
    told = memcheck_report.summary(log.read_text(errors="replace") if log.is_file() else "",
                                   user_files)
    if told:
        print(f"view: memcheck's whole report is in {log}", file=sys.stderr)
        for line in told:
            print(line, file=sys.stderr)
    if failure:
        raise failure
    if told:
        return 1
    print(f"view: memcheck saw no uninitialised value used in {target.shown_as}; its window is "
          f"saved to {out}", file=sys.stderr)
    return status

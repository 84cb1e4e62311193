"""view [--sanitize] [DRAWING.cpp]: build once, then show the one build; with --sanitize the
show runs under the sanitizers and their reports are told at the end."""
from __future__ import annotations

import sys

from . import sanitize, targets
from .failure import Failure
from .request import ViewRequest
from .settings import Env, Settings
from .shows import Show, show_for
from .targets import Target, drawing_source


def run(request: ViewRequest, settings: Settings, env: Env) -> int:
    build_dir = targets.build_folder(request, settings)
    target = targets.target(request, build_dir, settings)
    show = show_for(request, settings)
    if request.options.get("sanitize"):
        return sanitized(show, target, request, settings,
                         sanitize.environment(env, stop_check=sanitize.at_stop(build_dir)))
    return show(target, settings, env)


def sanitized(show: Show, target: Target, request: ViewRequest, settings: Settings,
              env: Env) -> int:
    """The show in the sanitizers' environment (env) and their reports told at the end, the last
    line saying where to look; a stop at Ctrl-C too tells what the program reported as it was
    stopped."""
    if target.window_wait is None:  # the viewer too is watched to its end, not exec'd
        target.window_wait = settings.view_wait
    user_files = {drawing_source(request.drawing)} if request.drawing else set()
    with sanitize.Reports() as reports:
        target.stderr = reports.fd
        try:
            status = show(target, settings, env)
        except Failure:
            if not reports.tell(user_files):
                raise
            return 1
        except KeyboardInterrupt:
            reports.tell(user_files)
            raise
        if reports.tell(user_files):
            return status or 1
    print(f"view: no sanitizer report from {target.shown_as}", file=sys.stderr)
    return status

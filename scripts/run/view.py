"""view [OPTIONS] [DRAWING.cpp [ARGS...]]: builds the viewer, or one drawing file, and shows it:
in a window on the display, or without one as a screenshot taken on a virtual display; or
records it, serves it as a page, or builds and shows it again on every save."""
from __future__ import annotations

from typing import Callable

from . import capture, memcheck_mode, once, packages, targets, watch_mode, web_mode
from .request import ViewRequest
from .settings import Env, Settings
from .view_args import parse

Mode = Callable[[ViewRequest, Settings, Env], int]

# What the command does with the options given: the first row whose test holds. A capture
# (--record, --svg...) is taken ahead of these, once its file and numbers are checked.
MODES: list[tuple[Callable[[ViewRequest], bool], Mode]] = [
    (lambda request: bool(request.options.get("web")), web_mode.run),
    (lambda request: bool(request.options.get("watch")), watch_mode.run),
    (lambda request: bool(request.options.get("memcheck")), memcheck_mode.run),
    (lambda request: True, once.run),
]


def main(args: list[str], settings: Settings, env: Env) -> int:
    request = parse(args)
    taken = capture.plan(request, settings)  # checked before anything is installed or built
    targets.check_places(request, settings, picture=taken is None)
    packages.install_lists(["run", *(taken.packages if taken else ()),
                            *(["memcheck"] if request.options.get("memcheck") else [])])
    if taken:
        return capture.carry_out(taken, request, settings, env)
    mode = next(mode for test, mode in MODES if test(request))
    return mode(request, settings, env)

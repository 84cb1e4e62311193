"""view [OPTIONS] [DRAWING.cpp [ARGS...]]: builds the viewer, or one drawing file, and shows it:
in a window on the display, or without one as a screenshot taken on a virtual display."""
from __future__ import annotations

import os
import subprocess
import sys
from dataclasses import dataclass, field
from pathlib import Path
from typing import Callable, Dict

from . import build, capture, packages, sanitize
from .failure import Failure
from .processes import shell_status, stop
from .screenshot import from_env, seconds, take
from .view_args import ViewRequest, drawing_source, help_text, parse
from .xwindows import new_window, wait_for_window

ROOT = Path(__file__).resolve().parents[2]
VIEWER_TITLE = "Orvandel - Computer Science"

Env = Dict[str, str]


@dataclass
class Target:
    """A built program and how it is shown."""
    program: Path
    args: list[str]
    shown_as: str  # in the line that says where the picture went
    picture: Path  # where the screenshot goes unless SCREENSHOT says
    screenshot_env: Env  # the SCREENSHOT_ settings of its screenshot
    headless_args: list[str] = field(default_factory=list)  # ahead of args on a virtual display
    window_wait: float | None = None  # on a display: wait for its window, or exec it as it is
    who: str = ""  # what the messages of the window wait begin with
    stderr: int | None = None  # where the program's errors go, if not to ours (--sanitize's)


def settings(request: ViewRequest) -> tuple[str, ...]:
    """The build's cmake settings: the sanitizers' with --sanitize."""
    return sanitize.SETTINGS if request.options.get("sanitize") else ()


def viewer(request: ViewRequest, build_dir: Path, env: Env) -> Target:
    return Target(program=build.viewer(ROOT, build_dir, settings(request)), args=request.args,
                  shown_as="the viewer", picture=build_dir / "orvandel.png",
                  screenshot_env={"SCREENSHOT_TITLE": VIEWER_TITLE})


def drawing(request: ViewRequest, build_dir: Path, env: Env, again: bool = False) -> Target:
    """The drawing's target; again, for a rebuild after a save of the drawing or its headers,
    builds the drawing alone."""
    assert request.drawing is not None
    wait = seconds(env, "VIEW_WAIT", 20)
    if not again:
        build.library(ROOT, build_dir, settings(request))
    program = build.drawing(ROOT, build_dir, drawing_source(request.drawing), request.drawing,
                            settings(request), quick=again)
    who = f"view: {request.drawing}"
    return Target(program=program, args=request.args, shown_as=request.drawing,
                  picture=build_dir / f"{program.name}.png",
                  screenshot_env={"SCREENSHOT_NAME": who, "SCREENSHOT_WAIT": f"{wait:g}"},
                  # GLUT puts a window that the program does not place at (-1, -1), one pixel off
                  # the screen, where no window manager moves it: -geometry +0+0 (GLUT's own
                  # option) puts it on the screen.
                  headless_args=["-geometry", "+0+0"], window_wait=wait, who=who)


def headless(target: Target, env: Env) -> int:
    picture = env.get("SCREENSHOT") or str(target.picture)
    shot = from_env(picture, [str(target.program), *target.headless_args, *target.args],
                    {**env, **target.screenshot_env})
    shot.stderr = target.stderr
    status = take(shot)
    if status == 0:
        print(f"No display: ran {target.shown_as} on a virtual display and saved its window to "
              f"{picture}")
    return status


def on_display(target: Target, env: Env) -> int:
    command = [str(target.program), *target.args]
    if target.window_wait is None:
        sys.stdout.flush()
        try:
            os.execve(command[0], command, env)
        except OSError as error:
            raise Failure(f"view: {command[0]}: {error.strerror}", 127) from None
    # The program runs until it ends, once a window of its own is there.
    find = new_window(env["DISPLAY"])
    program = subprocess.Popen(command, env=env, stderr=target.stderr)
    try:
        wait_for_window(program, find, target.window_wait, target.who, poll=0.2)
        return shell_status(program.wait())
    finally:
        stop(program)


Show = Callable[[Target, Env], int]

# How the built program is shown: the first row whose test holds. A coming way of showing
# (a recording, an SVG of a frame, a web page) is a row ahead of these, tested on its option;
# watching the file repeats build and show in main, and sanitizers are a setting of the build.
SHOWS: list[tuple[Callable[[ViewRequest, Env], bool], Show]] = [
    (lambda request, env: not env.get("DISPLAY"), headless),
    (lambda request, env: True, on_display),
]


def build_folder(request: ViewRequest, env: Env) -> Path:
    """build/ or $BUILD_DIR; with --sanitize a folder of its own beside it."""
    build_dir = Path(env.get("BUILD_DIR") or ROOT / "build")
    return Path(f"{build_dir}-sanitize") if request.options.get("sanitize") else build_dir


def main(argv: list[str], env: Env | None = None) -> int:
    env = dict(os.environ) if env is None else env
    request = parse(argv)
    if request.options.get("help"):
        print(help_text())
        return 0
    taken = capture.plan(request, env)
    packages.main(["run", *(taken.packages if taken else ())])
    build_dir = build_folder(request, env)
    if taken:
        target = (drawing if request.drawing else viewer)(request, build_dir, env)
        build.recorder(ROOT, build_dir)
        return taken.run([str(target.program), *target.args], env, target.headless_args,
                         target.who or f"view: {target.shown_as}",
                         capture.library_dir(env, build_dir))
    mode = next(mode for test, mode in MODES if test(request))
    return mode(request, build_dir, env)


def once(request: ViewRequest, build_dir: Path, env: Env) -> int:
    """Build, then show the one build."""
    target = (drawing if request.drawing else viewer)(request, build_dir, env)
    show = next(show for test, show in SHOWS if test(request, env))
    if request.options.get("sanitize"):
        return sanitized(show, target, env, build_dir, request)
    return show(target, env)


def sanitized(show: Show, target: Target, env: Env, build_dir: Path,
              request: ViewRequest) -> int:
    """The show with the sanitizers' settings and their reports told at the end, the last line
    saying where to look."""
    if target.window_wait is None:  # the viewer too is watched to its end, not exec'd
        target.window_wait = seconds(env, "VIEW_WAIT", 20)
        target.who = f"view: {target.shown_as}"
    user_files = {drawing_source(request.drawing)} if request.drawing else set()
    with sanitize.Reports() as reports:
        target.stderr = reports.fd
        try:
            status = show(target, sanitize.environment(env))
        except Failure:
            if not reports.tell(user_files):
                raise
            return 1
        if reports.tell(user_files):
            return status or 1
    print(f"view: no sanitizer report from {target.shown_as}", file=sys.stderr)
    return status


# The modes below build on this module's targets and shows, hence imported when called.
def watched(request: ViewRequest, build_dir: Path, env: Env) -> int:
    from . import watch_mode
    return watch_mode.run(request, build_dir, env)


def on_web(request: ViewRequest, build_dir: Path, env: Env) -> int:
    from . import web_mode
    return web_mode.run(request, env)


# What the command does with the options given: the first row whose test holds.
MODES: list[tuple[Callable[[ViewRequest], bool], Callable[[ViewRequest, Path, Env], int]]] = [
    (lambda request: bool(request.options.get("web")), on_web),
    (lambda request: bool(request.options.get("watch")), watched),
    (lambda request: True, once),
]

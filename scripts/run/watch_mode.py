"""view --watch [--sanitize] [DRAWING.cpp]: the drawing (or the viewer) built and shown again on
every save of it or of a header of the user's it includes (of the project's sources, for the
viewer), in the window or, without a display, as the PNG."""
from __future__ import annotations

import subprocess
import sys
from pathlib import Path

from . import build, depends, sanitize, targets, warm
from .failure import Failure
from .live import AsPicture, InWindow, Loop, Shown
from .processes import ended
from .request import ViewRequest
from .settings import ROOT, Env, Settings
from .shows import as_picture, headless, picture, recorder_dir
from .targets import Target, drawing_source
from .xserver import KeptDisplay, PrivateDisplay


class DrawingFiles:
    """The drawing and its user headers as the last compile read them."""

    def __init__(self, source: Path, build_dir: Path) -> None:
        self.source, self.build_dir = source, build_dir
        self.files: set[Path] = {source}

    def refresh(self) -> None:
        self.files = depends.user_files(build.drawing_depfile(self.build_dir, self.source),
                                        self.source, ROOT, self.build_dir)

    def folders(self) -> tuple[set[Path], set[Path]]:
        return {path.parent for path in self.files}, set()

    def wanted(self, path: Path) -> bool:
        return path in self.files


class Sanitized:
    """A shown build under the sanitizers: each report told as soon as it is written, ending with
    the line that says where to look."""

    def __init__(self, shown: Shown, reports: sanitize.Reports,
                 user_files: DrawingFiles | None) -> None:
        self.shown, self.reports, self.user_files = shown, reports, user_files

    @property
    def last_good(self) -> str:
        return self.shown.last_good

    def tell(self) -> None:
        self.reports.tell(self.user_files.files if self.user_files else None)

    def show(self, target: Target) -> None:
        target.stderr = self.reports.fd
        try:
            self.shown.show(target)
        finally:
            self.tell()

    def failed(self, messages: str) -> None:
        self.shown.failed(messages)

    def idle(self) -> None:
        self.shown.idle()
        self.tell()

    def close(self) -> None:
        self.shown.close()
        self.tell()


def run(request: ViewRequest, settings: Settings, env: Env) -> int:
    if not request.options.get("sanitize"):
        return loop(request, settings, env, None)
    stop_check = sanitize.at_stop(targets.build_folder(request, settings))
    with sanitize.Reports() as reports:
        return loop(request, settings, sanitize.environment(env, stop_check=stop_check), reports)


def loop(request: ViewRequest, settings: Settings, run_env: Env,
         reports: sanitize.Reports | None) -> int:
    build_dir = targets.build_folder(request, settings)
    files = DrawingFiles(drawing_source(request.drawing), build_dir) if request.drawing else None
    again = False  # the loop itself tells of every build after the first
    # A drawing's builds are started warm, but under the sanitizers, whose runtime must come
    # first in a process.
    starter = (warm.Starter(lambda: warm.build_launcher(ROOT, build_dir),
                            lambda: targets.drawing(request, build_dir, settings, again=True))
               if files and reports is None and sys.platform.startswith("linux") else None)

    def built() -> Target:
        nonlocal again
        if window:
            window.building()
        try:
            if files:
                # The first build is shown as the program it makes (or finds up to date).
                target = targets.drawing(request, build_dir, settings, again=again,
                                         shared=bool(again and starter
                                                     and starter.ready(build_dir)))
            else:
                target = targets.viewer(request, build_dir, again=again)
        finally:
            again = True
            if files:
                files.refresh()  # a failed compile may still have read new headers
        if target.window_wait is None:
            target.window_wait = settings.view_wait
        return target

    shown: Shown
    display = KeptDisplay()  # one for all the pictures of the loop
    window: InWindow | None = None
    if not as_picture(request, settings):
        shown = window = InWindow(settings.display, run_env, program_ended,
                                  lambda target: recorder_dir(target, settings),
                                  start=(lambda target: starter.start(target.shared)) if starter
                                  else (lambda target: warm.plain_start))
    else:
        shown = AsPicture(lambda target: saved(target, settings, run_env, display.get(),
                                               starter.start(target.shared) if starter
                                               else None))
    if reports:
        shown = Sanitized(shown, reports, files)
    folders = files.folders if files else (lambda: depends.project_folders(build_dir))
    wanted = files.wanted if files else depends.project_source
    sources = (lambda: files.files) if files else set

    def launcher_built() -> None:
        """While the first build shows, rather than at the first save."""
        if starter:
            starter.ready(build_dir)
    try:
        return Loop(built, folders, wanted, shown, sources,
                    drawing=files.source if files else None).run(after_first=launcher_built)
    finally:
        if starter:
            starter.close()
        display.close()


def saved(target: Target, settings: Settings, env: Env, display: PrivateDisplay,
          start: warm.Start | None) -> str:
    status = headless(target, settings, env, display, start)
    if status != 0:
        raise Failure(f"the picture of {target.shown_as} was not saved (status {status})")
    return picture(target, settings)


def program_ended(program: subprocess.Popen) -> None:
    print(f"view: the program {ended(program.returncode)}; the next good build opens it again",
          file=sys.stderr, flush=True)

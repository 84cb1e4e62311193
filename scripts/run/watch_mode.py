"""view --watch [--sanitize] [DRAWING.cpp]: the drawing (or the viewer) built and shown again on
every save of it or of a header of the user's it includes (of the project's sources, for the
viewer), in the window or, without a display, as the PNG."""
from __future__ import annotations

import sys
from pathlib import Path

from . import build, depends, modules, sanitize, view
from .live import AsPicture, InWindow, Loop, Shown
from .screenshot import seconds
from .view_args import ViewRequest, drawing_source

SOURCE_SUFFIXES = (".cpp", ".h", ".inc", ".txt", ".cmake")


class DrawingFiles:
    """The drawing and its user headers as the last compile read them."""

    def __init__(self, source: Path, build_dir: Path) -> None:
        self.source, self.build_dir = source, build_dir
        self.files: set[Path] = {source}
        self.built = False  # the library and the drawing's tree are there

    def refresh(self) -> None:
        self.files = depends.user_files(build.drawing_depfile(self.build_dir, self.source),
                                        self.source, view.ROOT, self.build_dir)

    def folders(self) -> tuple[set[Path], set[Path]]:
        return {path.parent for path in self.files}, set()

    def wanted(self, path: Path) -> bool:
        return path in self.files


def project_folders(build_dir: Path) -> tuple[set[Path], set[Path]]:
    """What of the project's own makes the viewer: the top-level CMakeLists.txt, and with all
    below them the library's and the viewer's folders and cmake/. Until build_dir is first
    configured it lists no modules: the viewer's folders alone, until the loop watches anew
    after that build."""
    if (build_dir / modules.MODULES_FILE).is_file():
        folders = depends.project_folders(build_dir)
    else:
        folders = list(depends.VIEWER_FOLDERS)
    return {view.ROOT}, {view.ROOT / folder for folder in (*folders, "cmake")}


def project_source(path: Path) -> bool:
    if path.parent == view.ROOT:
        return path.name == "CMakeLists.txt"
    return path.suffix in SOURCE_SUFFIXES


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

    def show(self, target: view.Target) -> None:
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


def run(request: ViewRequest, build_dir: Path, env: dict[str, str]) -> int:
    if not request.options.get("sanitize"):
        return loop(request, build_dir, env, env, None)
    with sanitize.Reports() as reports:
        return loop(request, build_dir, env, sanitize.environment(env), reports)


def loop(request: ViewRequest, build_dir: Path, env: dict[str, str], run_env: dict[str, str],
         reports: sanitize.Reports | None) -> int:
    wait = seconds(env, "VIEW_WAIT", 20)
    files = DrawingFiles(drawing_source(request.drawing), build_dir) if request.drawing else None

    def built() -> view.Target:
        try:
            if files:
                target = view.drawing(request, build_dir, env, again=files.built)
                files.built = True
            else:
                target = view.viewer(request, build_dir, env)
        finally:
            if files:
                files.refresh()  # a failed compile may still have read new headers
        if target.window_wait is None:
            target.window_wait, target.who = wait, "view: the viewer"
        return target

    shown: Shown
    if env.get("DISPLAY"):
        shown = InWindow(run_env, ended)
    else:
        shown = AsPicture(lambda target: picture(target, run_env))
    if reports:
        shown = Sanitized(shown, reports, files)
    folders = files.folders if files else (lambda: project_folders(build_dir))
    wanted = files.wanted if files else project_source
    sources = (lambda: files.files) if files else set
    return Loop(built, folders, wanted, shown, sources).run()


def picture(target: view.Target, env: dict[str, str]) -> str:
    status = view.headless(target, env)
    if status != 0:
        raise view.Failure(f"view: the picture of {target.shown_as} was not saved "
                           f"(import: status {status})")
    return env.get("SCREENSHOT") or str(target.picture)


def ended(program: object) -> None:
    status = getattr(program, "returncode", None)
    print(f"view: the program ended (status {status}); the next good build opens it again",
          file=sys.stderr, flush=True)

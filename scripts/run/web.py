"""--web: the viewer, or one drawing, built as a page with Emscripten (the project's web build,
in build-web/ or $WEB_BUILD_DIR) and served from that folder; with --watch built again on every
save, each good build reloading the open pages."""
from __future__ import annotations

import shutil
import sys
from pathlib import Path

from . import build
from .failure import Failure
from .hints import header_hints

VIEWER_PAGE = "orvandel"
DRAWING_TARGET = "drawing_page"  # the CMakeLists.txt target of ORVANDEL_DRAWING


def check_tools() -> None:
    missing = [f"{tool} (package emscripten)" for tool in ("emcmake", "em++")
               if not shutil.which(tool)]
    if missing:
        raise Failure(f"--web needs {', '.join(missing)}")


class PageBuild:
    """Builds one page in the web build tree: configured once (for this drawing, live or not),
    then only built, as make sees what changed."""

    def __init__(self, root: Path, folder: Path, source: Path | None, shown_as: str,
                 live: bool) -> None:
        self.root, self.folder, self.source, self.shown_as = root, folder, source, shown_as
        self.live = live
        self.configured = False
        self.page = (source.stem if source else VIEWER_PAGE) + ".html"

    def configure(self) -> None:
        drawing = str(self.source) if self.source else ""
        status, log = build.logged([
            "emcmake", "cmake", "-S", str(self.root), "-B", str(self.folder),
            "-DCMAKE_BUILD_TYPE=Release", f"-DORVANDEL_DRAWING={drawing}",
            f"-DORVANDEL_WEB_LIVE={'ON' if self.live else 'OFF'}"])
        if status != 0:
            raise Failure("the web build could not be configured", output=log)
        self.configured = True

    def __call__(self) -> str:
        """The page's name in the folder; a Failure whose message holds the compiler's where the
        build fails."""
        if not self.configured:
            self.configure()
        target = DRAWING_TARGET if self.source else VIEWER_PAGE
        status, log = build.logged(["cmake", "--build", str(self.folder), "-j", build.jobs(),
                                    "--target", target])
        if status != 0:
            raise Failure(f"{self.shown_as} did not build for the web",
                          output=build.failed_output(log) + header_hints(log, self.root,
                                                                         self.folder))
        sys.stderr.write(build.compiler_output(log))
        return self.page

    def depfile(self) -> Path | None:
        assert self.source is not None
        return build.find_depfile(self.folder / "CMakeFiles" / f"{DRAWING_TARGET}.dir",
                                  self.source, self.root)

"""--web: the viewer, or one drawing, built as a page with Emscripten (the project's web build,
in build-web/ or $WEB_BUILD_DIR) and served from that folder; with --watch built again on every
save, each good build reloading the open pages."""
from __future__ import annotations

import json
import shutil
import sys
from functools import lru_cache
from pathlib import Path

from . import build
from .failure import Failure
from .hints import header_hints

VIEWER_PAGE = "orvandel"
DRAWING_TARGET = "drawing_page"  # the CMakeLists.txt target of ORVANDEL_DRAWING
# What Emscripten writes for a page NAME.html beside it: its code, its module and, where files
# are preloaded, their data.
PAGE_FILES = (".html", ".js", ".wasm", ".data")
# CMake's file API: a query left in the build tree is answered there at each configure, with
# every target and the files it makes.
FILE_API = Path(".cmake", "api", "v1")
CODEMODEL_QUERY = FILE_API / "query" / "codemodel-v2"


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
        query = self.folder / CODEMODEL_QUERY
        query.parent.mkdir(parents=True, exist_ok=True)
        query.touch()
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

    def served(self) -> set[str]:
        """The folder's files that a browser is given: this drawing's page, or without a
        drawing every page the build makes (the viewer's and the examples'), each with the
        files Emscripten writes beside it."""
        pages = {Path(self.page).stem} if self.source else {VIEWER_PAGE} | built_pages(self.folder)
        return {page + suffix for page in pages for suffix in PAGE_FILES}


def built_pages(folder: Path) -> set[str]:
    """The names of the pages at the top of the build tree, as CMake's last answer to the file
    API's query has them; none before the first configure, or while one rewrites the answer."""
    try:
        index = max((folder / FILE_API / "reply").glob("index-*.json"))
        return pages_in(index)
    except (ValueError, OSError, LookupError, json.JSONDecodeError):
        return set()


@lru_cache(maxsize=4)
def pages_in(index: Path) -> frozenset[str]:
    """The pages of one answer: each is new (a new index file) at every configure, so the
    targets' files are read once for it."""
    reply = index.parent
    codemodel = [entry for entry in json.loads(index.read_text())["objects"]
                 if entry["kind"] == "codemodel"][0]
    configurations = json.loads((reply / codemodel["jsonFile"]).read_text())["configurations"]
    pages = set()
    for target in configurations[0]["targets"]:
        made = json.loads((reply / target["jsonFile"]).read_text())
        for artifact in made.get("artifacts", ()):
            name = artifact["path"]
            if made["type"] == "EXECUTABLE" and "/" not in name and name.endswith(".html"):
                pages.add(name.removesuffix(".html"))
    return frozenset(pages)

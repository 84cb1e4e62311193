"""view --web [--watch] [--port P] [DRAWING.cpp]: the page built with Emscripten, its folder
served on 127.0.0.1 and its address printed; with --watch built again on every save, the open
page reloading itself after each good build and showing a failed one's messages."""
from __future__ import annotations

import threading
from pathlib import Path

from . import depends, web
from .live import Loop
from .request import ViewRequest
from .settings import ROOT, Env, Settings
from .targets import drawing_source
from .web_server import Builds, PageServer


class InPage:
    """The pages are told of each build through the server."""
    last_good = "the page shows the last good build, under the messages"

    def __init__(self, builds: Builds) -> None:
        self.builds = builds

    def show(self, page: str) -> None:
        self.builds.built()

    def failed(self, messages: str) -> None:
        self.builds.failed(messages)

    def idle(self) -> None:
        pass

    def close(self) -> None:
        pass


def run(request: ViewRequest, settings: Settings, env: Env) -> int:
    web.check_tools()
    folder = settings.web_build_dir
    source = drawing_source(request.drawing) if request.drawing else None
    live = bool(request.options.get("watch"))
    shown_as = request.drawing or "the viewer"
    page_build = web.PageBuild(ROOT, folder, source, shown_as, live)
    builds = Builds() if live else None
    if live:
        loop = Loop(page_build, lambda: watched(page_build, source, folder),
                    lambda path: wanted(page_build, source, folder, path), InPage(builds),
                    (lambda: user_files(page_build, source, folder)) if source else set, source)
    else:
        page_build()
    with PageServer(folder, request.port, page_build.served, builds) as server:
        def address() -> None:
            print(f"view: serving {folder} at {server.address}/{page_build.page}"
                  + ("; it reloads after each good build" if live else "") + " (Ctrl-C stops)",
                  flush=True)

        if live:
            # The address once the page is built; a first build that fails is shown on the page
            # too, over an older build of it.
            return loop.run(after_first=address)
        address()
        threading.Event().wait()
    return 0


def user_files(page_build: web.PageBuild, source: Path, folder: Path) -> set[Path]:
    return depends.user_files(page_build.depfile(), source, ROOT, folder)


def watched(page_build: web.PageBuild, source: Path | None,
            folder: Path) -> tuple[set[Path], set[Path]]:
    if source is None:
        return depends.project_folders(folder)
    return {path.parent for path in user_files(page_build, source, folder)}, set()


def wanted(page_build: web.PageBuild, source: Path | None, folder: Path, path: Path) -> bool:
    if source is None:
        return depends.project_source(path)
    return path in user_files(page_build, source, folder)

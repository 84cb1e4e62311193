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
    page_build: web.PageBuild | web.DrawingPage
    if source:
        page_build = web.DrawingPage(ROOT, folder, source, request.drawing)
    else:
        page_build = web.PageBuild(ROOT, folder)
    builds = Builds() if live else None
    if live:
        loop = Loop(page_build, lambda: watched(page_build, folder),
                    lambda path: wanted(page_build, folder, path), InPage(builds),
                    (lambda: user_files(page_build, folder)) if source else set, source)
    else:
        page_build()
    served_from = page_build.served_from
    with PageServer(served_from, request.port, page_build.served, builds) as server:
        def address() -> None:
            print(f"view: serving {served_from} at {server.address}/{page_build.page}"
                  + ("; it reloads after each good build" if live else "") + " (Ctrl-C stops)",
                  flush=True)

        if live:
            # The address once the first build is done: a failed one is shown on the page too,
            # over an older build of it or on a page of its own until the drawing builds.
            return loop.run(after_first=address)
        address()
        threading.Event().wait()
    return 0


def user_files(page_build: web.DrawingPage, folder: Path) -> set[Path]:
    return depends.user_files(page_build.depfile(), page_build.source, ROOT, folder)


def watched(page_build: web.PageBuild | web.DrawingPage,
            folder: Path) -> tuple[set[Path], set[Path]]:
    if isinstance(page_build, web.PageBuild):
        return depends.project_folders(folder)
    return {path.parent for path in user_files(page_build, folder)}, set()


def wanted(page_build: web.PageBuild | web.DrawingPage, folder: Path, path: Path) -> bool:
    if isinstance(page_build, web.PageBuild):
        return depends.project_source(path)
    return path in user_files(page_build, folder)

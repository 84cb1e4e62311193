"""The pages' server of --web: the files of one folder on 127.0.0.1, nothing outside it, and
with --watch the builds' news to the open pages as server-sent events (web/live.js reads them)."""
from __future__ import annotations

import errno
import json
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path
from urllib.parse import unquote, urlsplit

from .failure import Failure

EVENTS_PATH = "/_live/events"
BUILD_COOKIE = "orvandel_live_build"  # web/orvandel-live.js reads it
KEEP_ALIVE_SECONDS = 15
TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript",
         ".wasm": "application/wasm", ".png": "image/png", ".data": "application/octet-stream"}


def resolve(root: Path, target: str) -> Path | None:
    """The file under root that a request's target names, or None where the target reaches
    outside root: a ".." segment (plain or percent-encoded), an absolute path, a backslash or
    NUL, or a symlink that leads out."""
    if not target.startswith("/"):
        return None  # absolute-form or a bare name: no path of this folder
    path = unquote(urlsplit(target).path, errors="strict")
    relative = path[1:]
    if relative.startswith("/") or "\\" in relative or "\0" in relative:
        return None
    if any(segment == ".." for segment in relative.split("/")):
        return None
    base = root.resolve()
    found = (base / relative).resolve()
    if found != base and base not in found.parents:
        return None
    return found


class Builds:
    """What the pages are told: the number of the last good build, and the messages of a failed
    one after it (None when the last build was good)."""

    def __init__(self) -> None:
        self.changed = threading.Condition()
        self.good = 0
        self.messages: str | None = None
        self.closing = False

    def state(self) -> str:
        return json.dumps({"good": self.good, "messages": self.messages})

    def built(self) -> None:
        with self.changed:
            self.good += 1
            self.messages = None
            self.changed.notify_all()

    def failed(self, messages: str) -> None:
        with self.changed:
            self.messages = messages
            self.changed.notify_all()

    def close(self) -> None:
        with self.changed:
            self.closing = True
            self.changed.notify_all()


def handler(root: Path, builds: Builds | None) -> type[BaseHTTPRequestHandler]:
    class Handler(BaseHTTPRequestHandler):
        def do_GET(self) -> None:  # noqa: N802 (the name http.server calls)
            if builds is not None and self.path == EVENTS_PATH:
                self.events()
                return
            try:
                file = resolve(root, self.path)
            except UnicodeDecodeError:
                file = None
            if file is None:
                self.send_error(403, "outside the pages' folder")
                return
            if file.is_dir():
                file = file / "index.html"
            try:
                data = file.read_bytes()
            except OSError:
                self.send_error(404)
                return
            self.send_response(200)
            self.send_header("Content-Type", TYPES.get(file.suffix, "application/octet-stream"))
            self.send_header("Content-Length", str(len(data)))
            # Every reload fetches the newest build.
            self.send_header("Cache-Control", "no-store")
            if builds is not None and file.suffix == ".html":
                # The build the page is served from, which its events are compared with: the
                # page's own first event may come after a newer build.
                self.send_header("Set-Cookie", f"{BUILD_COOKIE}={builds.good}; Path=/; "
                                 "SameSite=Strict")
            self.end_headers()
            self.wfile.write(data)

        def events(self) -> None:
            assert builds is not None
            self.send_response(200)
            self.send_header("Content-Type", "text/event-stream")
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            told = None
            try:
                while True:
                    with builds.changed:
                        if builds.state() == told and not builds.closing:
                            builds.changed.wait(KEEP_ALIVE_SECONDS)
                        if builds.closing:
                            return
                        state = builds.state()
                    if state == told:
                        self.wfile.write(b": still here\n\n")
                    else:
                        self.wfile.write(f"event: build\ndata: {state}\n\n".encode())
                        told = state
                    self.wfile.flush()
            except (BrokenPipeError, ConnectionResetError):
                return

        def log_message(self, format: str, *args: object) -> None:
            pass  # a quiet server; the command prints what the user needs

    return Handler


class PageServer:
    """`with PageServer(root, port, builds) as server:` serves root on 127.0.0.1 from a thread
    of its own; server.address is its base address. builds is None without --watch."""

    def __init__(self, root: Path, port: int, builds: Builds | None = None) -> None:
        try:
            self.httpd = ThreadingHTTPServer(("127.0.0.1", port), handler(root, builds))
        except OSError as error:
            if error.errno == errno.EADDRINUSE:
                raise Failure(f"port {port} on 127.0.0.1 is in use; pick another with "
                              "--port P, or --port 0 for a free one") from None
            raise Failure(f"cannot serve on 127.0.0.1:{port}: {error.strerror}") from None
        self.httpd.daemon_threads = True
        self.builds = builds
        self.address = f"http://127.0.0.1:{self.httpd.server_address[1]}"
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)

    def __enter__(self) -> PageServer:
        self.thread.start()
        return self

    def __exit__(self, *exc: object) -> None:
        if self.builds is not None:
            self.builds.close()
        self.httpd.shutdown()
        self.httpd.server_close()

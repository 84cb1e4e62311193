"""The pages' server of --web: on 127.0.0.1, for requests that name it, the pages' own files of
one folder and nothing else of it or outside it, and with --watch the builds' news to the open
pages as server-sent events, read by the live script (web/orvandel-live.js), which every page
it serves is given."""
from __future__ import annotations

import errno
import html
import json
import re
import socket
import sys
import threading
import time
from http import HTTPStatus
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer
from pathlib import Path
from typing import Callable, Collection
from urllib.parse import unquote, urlsplit

from .failure import Failure
from .settings import ROOT

EVENTS_PATH = "/_live/events"
LIVE_SCRIPT = "orvandel-live.js"
LIVE_SCRIPT_FILE = ROOT / "web" / LIVE_SCRIPT
# Where a served page takes the live script in, with the good build it was served from, which
# its events are compared with (the page's own first event may come after a newer build).
LIVE_TAG = '<script src="/' + LIVE_SCRIPT + '" data-build="{good}"></script>\n'
BODY_END = re.compile(rb"</body\s*>", re.IGNORECASE)
# A live page whose drawing has not built yet: the live script alone, which shows the messages
# and reloads the page at the first good build.
WAITING_PAGE = ("<!doctype html>\n<html lang=\"en\">\n<head><meta charset=\"utf-8\">"
                "<title>{title}</title><link rel=\"icon\" href=\"data:,\"></head>\n"
                "<body>\n</body>\n</html>\n")
KEEP_ALIVE_SECONDS = 15
TYPES = {".html": "text/html; charset=utf-8", ".js": "text/javascript",
         ".wasm": "application/wasm", ".png": "image/png", ".data": "application/octet-stream"}
# The names a page's requests give this server in Host: another name is a page elsewhere that
# reaches 127.0.0.1 through a name of its own (DNS rebinding).
HOSTS = ("127.0.0.1", "localhost", "[::1]")
# A connection that sends no whole request for this long is closed, and past this many the
# oldest of those is, so that idle sockets never use up the process's files (1024 as usual).
IDLE_SECONDS = 5
MOST_CONNECTIONS = 64
# The pages' names are short: a longer request line is none of theirs.
LONGEST_REQUEST_LINE = 4096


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


def handler(root: Path, served: Callable[[], Collection[str]],
            builds: Builds | None) -> type[BaseHTTPRequestHandler]:
    class Handler(BaseHTTPRequestHandler):
        server: Server
        timeout = IDLE_SECONDS

        def parse_request(self) -> bool:
            """The request line and headers read, refused where the line is too long or Host
            names another server; then the connection is being answered."""
            if not super().parse_request():
                return False
            if len(self.raw_requestline) > LONGEST_REQUEST_LINE:
                self.send_error(HTTPStatus.REQUEST_URI_TOO_LONG)
                return False
            hosts = [host.strip().lower() for host in self.headers.get_all("Host", [])]
            if len(hosts) != 1 or hosts[0] not in self.server.names:
                self.send_error(HTTPStatus.MISDIRECTED_REQUEST,
                                "this server answers for 127.0.0.1 and localhost only")
                return False
            return self.server.answering(self.connection)

        def do_GET(self) -> None:  # noqa: N802 (the name http.server calls)
            self.answer(body=True)

        def do_HEAD(self) -> None:  # noqa: N802
            self.answer(body=False)

        def answer(self, body: bool) -> None:
            if builds is not None and self.path == EVENTS_PATH:
                self.events(body)
                return
            if builds is not None and urlsplit(self.path).path == "/" + LIVE_SCRIPT:
                self.send_file(LIVE_SCRIPT_FILE, body)
                return
            file = self.page_file()
            if file is not None:
                self.send_file(file, body)

        def send_file(self, file: Path, body: bool) -> None:
            # The build number first: a build's files are in place before it is told, so the
            # page read after it is of that build or a newer one, never an older one.
            good = builds.good if builds is not None else 0
            try:
                data = file.read_bytes()
            except OSError:
                if builds is None or file.suffix != ".html":
                    self.send_error(404)
                    return
                data = WAITING_PAGE.format(title=html.escape(file.stem)).encode()
            if builds is not None and file.suffix == ".html":
                tag = LIVE_TAG.format(good=good).encode()
                data, found = BODY_END.subn(lambda end: tag + end.group(0), data, count=1)
                if not found:
                    data += tag
            self.send_response(200)
            self.send_header("Content-Type", TYPES.get(file.suffix, "application/octet-stream"))
            self.send_header("Content-Length", str(len(data)))
            # Every reload fetches the newest build.
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            if body:
                self.wfile.write(data)

        def page_file(self) -> Path | None:
            """The file the request names, or None with the refusal sent: 403 for a way out of
            the folder, 404 for a file that is not one of the pages' own (which served() names
            by their paths in the folder)."""
            try:
                file = resolve(root, self.path)
            except UnicodeDecodeError:
                file = None
            if file is None:
                self.send_error(403, "outside the pages' folder")
                return None
            base = root.resolve()
            if file == base or file.relative_to(base).as_posix() not in set(served()):
                self.send_error(404)
                return None
            return file

        def events(self, body: bool) -> None:
            assert builds is not None
            self.send_response(200)
            self.send_header("Content-Type", "text/event-stream")
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            if not body:
                return
            told = None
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

        def log_message(self, format: str, *args: object) -> None:
            pass  # a quiet server; the command prints what the user needs

    return Handler


class Server(ThreadingHTTPServer):
    """A thread for each connection, up to most of them: past that the oldest one that has sent
    no whole request yet is closed for the new one, or where every one is being answered the
    new one is."""
    daemon_threads = True
    # A burst of connections waits to be taken, rather than being dropped and tried again a
    # second later.
    request_queue_size = 1024

    def __init__(self, port: int, handler: type[BaseHTTPRequestHandler], most: int) -> None:
        self.most = most
        self.lock = threading.Lock()
        # The open connections, those still to send a request in the order they came.
        self.waiting: dict[socket.socket, None] = {}
        self.busy: set[socket.socket] = set()
        super().__init__(("127.0.0.1", port), handler)
        port = self.server_address[1]
        self.names = [f"{name}:{port}" for name in HOSTS] + (list(HOSTS) if port == 80 else [])

    def get_request(self) -> tuple[socket.socket, object]:
        try:
            return super().get_request()
        except OSError as error:
            if error.errno in (errno.EMFILE, errno.ENFILE):
                # The connection stays queued with no file for it, and accepting it again at
                # once would only fail again: wait for a connection to close.
                time.sleep(0.1)
            raise

    def process_request(self, request: socket.socket, client_address: object) -> None:
        with self.lock:
            if len(self.waiting) + len(self.busy) >= self.most:
                if not self.waiting:
                    self.shutdown_request(request)
                    return
                oldest = next(iter(self.waiting))
                del self.waiting[oldest]
                try:
                    oldest.shutdown(socket.SHUT_RDWR)  # its thread's read ends; it closes it
                except OSError:
                    pass
            self.waiting[request] = None
        super().process_request(request, client_address)

    def process_request_thread(self, request: socket.socket, client_address: object) -> None:
        try:
            super().process_request_thread(request, client_address)
        finally:
            with self.lock:
                self.waiting.pop(request, None)
                self.busy.discard(request)

    def answering(self, request: socket.socket) -> bool:
        """The connection has sent its request; False where it was closed for a newer one."""
        with self.lock:
            if request not in self.waiting:
                return False
            del self.waiting[request]
            self.busy.add(request)
            return True

    def handle_error(self, request: socket.socket, client_address: object) -> None:
        if isinstance(sys.exc_info()[1], (ConnectionError, TimeoutError)):
            return  # a client that left or went quiet: nothing for the terminal
        super().handle_error(request, client_address)


class PageServer:
    """`with PageServer(root, port, served, builds) as server:` serves root's files named by
    served() on 127.0.0.1 from a thread of its own; server.address is its base address. builds
    is None without --watch."""

    def __init__(self, root: Path, port: int, served: Callable[[], Collection[str]],
                 builds: Builds | None = None, most: int = MOST_CONNECTIONS) -> None:
        try:
            self.httpd = Server(port, handler(root, served, builds), most)
        except OSError as error:
            if error.errno == errno.EADDRINUSE:
                raise Failure(f"port {port} on 127.0.0.1 is in use; pick another with "
                              "--port P, or --port 0 for a free one") from None
            raise Failure(f"cannot serve on 127.0.0.1:{port}: {error.strerror}") from None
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

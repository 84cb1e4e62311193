"""The pages' server: only requests that name it, only the pages' own files, every way out of its
folder refused, no traceback and no exhaustion from clients that misbehave, a port in use, and
the builds' news on its event stream."""
import contextlib
import http.client
import json
import resource
import socket
import struct
import subprocess
import sys
import textwrap
import time
from pathlib import Path

import pytest

from conftest import SCRIPTS
from run import web
from run.failure import Failure
from run.web_server import (EVENTS_PATH, IDLE_SECONDS, LIVE_SCRIPT, LIVE_SCRIPT_FILE,
                            MOST_CONNECTIONS, Builds, PageServer)

# drawing.data is not there, nor waiting.html; a build's files are named by their folder.
PAGE = {"drawing" + suffix for suffix in web.PAGE_FILES} | {"waiting.html", "build-1/drawing.js"}
WASM_BYTES = 4 << 20  # more than the sockets' buffers hold


def served():
    return PAGE


@pytest.fixture
def pages(tmp_path):
    root = tmp_path / "pages"
    (root / "sub").mkdir(parents=True)
    (root / "CMakeFiles").mkdir()
    (root / "drawing.html").write_text("<p>page</p>")
    (root / "drawing.js").write_text("var Module;")
    (root / "drawing.wasm").write_bytes(b"\0asm" + bytes(WASM_BYTES))
    (root / "build-1").mkdir()
    (root / "build-1" / "drawing.js").write_text("var Built;")
    (root / "build-1" / "other.js").write_text("BUILD_SECRET")
    # What the build leaves beside the pages, for no browser.
    (root / "CMakeCache.txt").write_text("BUILD_SECRET")
    (root / "Makefile").write_text("BUILD_SECRET")
    (root / "CMakeFiles" / "x.o").write_text("BUILD_SECRET")
    (root / "sub" / "a.js").write_text("BUILD_SECRET")
    (tmp_path / "secret.txt").write_text("not for the browser")
    (root / "out").symlink_to(tmp_path)
    (root / "inside").symlink_to(root / "sub")
    return root


def port_of(server):
    return int(server.address.rsplit(":", 1)[1])


def exchange(port, data):
    """The server's whole answer to raw bytes: (status, head, body); it closes each connection."""
    with socket.create_connection(("127.0.0.1", port), timeout=5) as connection:
        connection.sendall(data)
        chunks = []
        while chunk := connection.recv(1 << 16):
            chunks.append(chunk)
    head, _, body = b"".join(chunks).partition(b"\r\n\r\n")
    return int(head.split()[1]), head, body


def ask(server, target, method="GET", host="127.0.0.1:{port}"):
    port = port_of(server)
    lines = [f"{method} {target} HTTP/1.1"] + ([f"Host: {host.format(port=port)}"] if host else [])
    status, head, body = exchange(port, ("\r\n".join(lines) + "\r\n\r\n").encode())
    return status, body


OUTSIDE = ["/../secret.txt", "/sub/../../secret.txt", "/%2e%2e/secret.txt", "/%2E%2E%2Fsecret.txt",
           "/sub/%2e%2e/%2e%2e/secret.txt", "/%2Fetc%2Fpasswd", "/out/secret.txt",
           "/sub\\..\\..\\secret.txt", "/%00", "/%ff", "secret.txt",
           "http://127.0.0.1/../secret.txt"]


@pytest.mark.parametrize("target", OUTSIDE)
def test_every_path_out_of_the_folder_is_refused(pages, target):
    with PageServer(pages, 0, served) as server:
        status, body = ask(server, target)
    assert status == 403, target
    assert b"not for the browser" not in body


@pytest.mark.parametrize("target, status, body", [
    ("/drawing.html", 200, b"<p>page</p>"),
    ("/drawing.js", 200, b"var Module;"),
    ("/drawing.html?reload=1", 200, b"<p>page</p>"),
    ("/drawing.data", 404, None),  # a page's name, not in this build
    ("/waiting.html", 404, None),  # without --watch, a page not built is none
    ("/build-1/drawing.js", 200, b"var Built;"),
    ("/build-1/other.js", 404, None),
    # The rest of the build tree is no page's.
    ("/CMakeCache.txt", 404, None),
    ("/Makefile", 404, None),
    ("/CMakeFiles/x.o", 404, None),
    ("/sub/a.js", 404, None),
    ("/inside/a.js", 404, None),  # a link that stays inside
    ("/inside/../drawing.html", 403, None),
    ("/", 404, None),
    # Without --watch there is neither the live script nor the event stream.
    ("/" + LIVE_SCRIPT, 404, None),
    (EVENTS_PATH, 404, None),
])
def test_only_the_pages_own_files_are_served(pages, target, status, body):
    with PageServer(pages, 0, served) as server:
        answer = ask(server, target)
        assert server.address.startswith("http://127.0.0.1:")
    assert answer[0] == status, target
    if body is not None:
        assert answer[1] == body
    assert b"BUILD_SECRET" not in answer[1]


def test_the_live_pages_have_their_script(pages):
    builds = Builds()
    builds.built()
    with PageServer(pages, 0, served, builds) as server:
        assert ask(server, "/" + LIVE_SCRIPT) == (200, LIVE_SCRIPT_FILE.read_bytes())
        # Each page, with the build it was served from; one not built yet (a first build that
        # failed) is the script alone, which shows the messages and waits for a good build.
        tag = f'<script src="/{LIVE_SCRIPT}" data-build="1"></script>\n'.encode()
        assert ask(server, "/drawing.html") == (200, b"<p>page</p>" + tag)
        status, body = ask(server, "/waiting.html")
        assert status == 200 and body.endswith(tag + b"</body>\n</html>\n")
        assert ask(server, "/drawing.js") == (200, b"var Module;")
        assert ask(server, "/drawing.data")[0] == 404
        assert ask(server, "/CMakeCache.txt")[0] == 404


ONE_FILE_PROJECT = """\
cmake_minimum_required(VERSION 3.16)
project(pages C)
add_executable(page main.c)
set_target_properties(page PROPERTIES SUFFIX .html)
add_executable(tool main.c)
add_library(part STATIC main.c)
add_subdirectory(deeper)
"""


def test_the_pages_are_those_the_build_makes(tmp_path, monkeypatch):
    project = tmp_path / "project"
    (project / "deeper").mkdir(parents=True)
    (project / "CMakeLists.txt").write_text(ONE_FILE_PROJECT)
    (project / "main.c").write_text("int main(void) { return 0; }\n")
    # A page below the top of the tree is none of the served folder's.
    (project / "deeper" / "CMakeLists.txt").write_text(
        "add_executable(below ../main.c)\nset_target_properties(below PROPERTIES SUFFIX .html)\n")
    folder = tmp_path / "build"
    viewer = web.PageBuild(project, folder)
    assert viewer.served() == {web.VIEWER_PAGE + suffix for suffix in web.PAGE_FILES}

    # The host's cmake in emcmake's place: the file API answers alike.
    monkeypatch.setattr(web.build, "logged", lambda command: (subprocess.run(
        command[1:], capture_output=True, text=True).returncode, ""))
    web.configure(project, folder)
    assert viewer.served() == {page + suffix for page in (web.VIEWER_PAGE, "page")
                               for suffix in web.PAGE_FILES}


@pytest.mark.parametrize("host", ["127.0.0.1:{port}", "localhost:{port}", "LocalHost:{port}",
                                  "[::1]:{port}"])
def test_requests_that_name_the_server_are_answered(pages, host):
    with PageServer(pages, 0, served) as server:
        assert ask(server, "/drawing.html", host=host) == (200, b"<p>page</p>")


@pytest.mark.parametrize("host", [
    # A page elsewhere, by a name of its own that leads to 127.0.0.1.
    "attacker.example:{port}", "attacker.example", "localhost.:{port}",
    "127.0.0.1:{port}@attacker.example",
    "127.0.0.1:1{port}", "127.0.0.1",  # another port; the port is not 80
    "", None,  # an empty Host, and none at all
])
def test_requests_for_another_host_are_refused(pages, host):
    with PageServer(pages, 0, served, Builds()) as server:
        for target in ("/drawing.html", EVENTS_PATH, "/CMakeCache.txt", "/../secret.txt"):
            status, body = ask(server, target, host=host)
            assert status == 421, target
            assert not any(text in body for text in (b"<p>page</p>", b"BUILD_SECRET", b"not for"))


def test_two_hosts_are_refused(pages):
    with PageServer(pages, 0, served) as server:
        port = port_of(server)
        request = (f"GET /drawing.html HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n"
                   f"Host: attacker.example:{port}\r\n\r\n").encode()
        assert exchange(port, request)[0] == 421


def test_head_answers_the_headers_alone(pages):
    with PageServer(pages, 0, served, Builds()) as server:
        connection = http.client.HTTPConnection("127.0.0.1", port_of(server), timeout=5)
        connection.request("HEAD", "/drawing.wasm")
        response = connection.getresponse()
        assert response.status == 200
        assert response.getheader("Content-Type") == "application/wasm"
        assert response.getheader("Content-Length") == str(WASM_BYTES + 4)
        connection.close()
        # Over a raw socket, to see that nothing follows the headers.
        for target, status in (("/drawing.html", 200), ("/Makefile", 404), (EVENTS_PATH, 200)):
            answer = ask(server, target, "HEAD")
            assert answer == (status, b""), target


@pytest.mark.parametrize("line", [
    "GET /" + "a" * 8192 + " HTTP/1.1",
    "GET /drawing.html?" + "q" * 5000 + " HTTP/1.1",
    "GET /" + "a/" * 2100 + "drawing.html HTTP/1.1",
    "GET / HTTP/1.1" + " " * 5000,
    "GET /" + "a" * 70000 + " HTTP/1.1",  # past what http.server reads of a line
])
def test_a_line_too_long_is_414(pages, line, capfd):
    with PageServer(pages, 0, served) as server:
        port = port_of(server)
        status = exchange(port, f"{line}\r\nHost: 127.0.0.1:{port}\r\n\r\n".encode())[0]
        assert status == 414
        assert ask(server, "/drawing.html")[0] == 200
    assert capfd.readouterr().err == ""


def leave_at_once(connection):
    """Closes with a reset, as a client that is killed or gives up does."""
    connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    connection.close()


def wait_until_idle(server):
    deadline = time.monotonic() + 5
    while server.httpd.waiting or server.httpd.busy:
        assert time.monotonic() < deadline, "connections left open"
        time.sleep(0.02)


def test_a_client_that_leaves_early_prints_nothing(pages, capfd):
    with PageServer(pages, 0, served, Builds()) as server:
        port = port_of(server)
        host = f"Host: 127.0.0.1:{port}\r\n\r\n".encode()
        for sent in (b"", b"GET /drawing.wa", b"GET /drawing.wasm HTTP/1.1\r\n" + host,
                     b"GET " + EVENTS_PATH.encode() + b" HTTP/1.1\r\n" + host):
            for _ in range(5):
                connection = socket.create_connection(("127.0.0.1", port), timeout=5)
                connection.sendall(sent)
                if sent.endswith(host):
                    connection.recv(100)  # the answer has begun
                leave_at_once(connection)
            # The event streams end at the next news.
            server.builds.built()
            wait_until_idle(server)
        assert ask(server, "/drawing.html")[0] == 200
    told = capfd.readouterr()
    assert told.err == "" and told.out == ""


def test_an_idle_connection_is_closed(pages):
    with PageServer(pages, 0, served) as server:
        with socket.create_connection(("127.0.0.1", port_of(server)), timeout=IDLE_SECONDS + 5) \
                as connection:
            connection.sendall(b"GET /drawing.html HTTP/1.1\r\n")  # and no more
            started = time.monotonic()
            assert connection.recv(100) == b""
            assert IDLE_SECONDS - 1 < time.monotonic() - started < IDLE_SECONDS + 2


def test_past_the_cap_the_oldest_idle_connection_goes(pages, capfd):
    with PageServer(pages, 0, served, Builds(), most=3) as server:
        port = port_of(server)
        idle = [socket.create_connection(("127.0.0.1", port), timeout=5) for _ in range(3)]
        time.sleep(0.2)  # taken by the server in that order
        started = time.monotonic()
        assert ask(server, "/drawing.html")[0] == 200
        assert time.monotonic() - started < 1
        assert idle[0].recv(100) == b""  # closed for the request
        for connection in idle:
            connection.close()
        wait_until_idle(server)

        # Where every connection is being answered, a new one waits no turn: it is closed.
        streams = []
        for _ in range(3):
            streams.append(socket.create_connection(("127.0.0.1", port), timeout=5))
            streams[-1].sendall(f"GET {EVENTS_PATH} HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n\r\n"
                                .encode())
            assert streams[-1].recv(100).startswith(b"HTTP/1.0 200 ")
        with socket.create_connection(("127.0.0.1", port), timeout=5) as refused:
            refused.sendall(f"GET /drawing.html HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n\r\n"
                            .encode())
            with contextlib.suppress(ConnectionResetError):
                assert refused.recv(100) == b""
        leave_at_once(streams.pop())
        server.builds.built()  # the left stream's thread sees it has gone
        deadline = time.monotonic() + 5
        while len(server.httpd.busy) > 2:
            assert time.monotonic() < deadline
            time.sleep(0.02)
        assert ask(server, "/drawing.html")[0] == 200
        for stream in streams:
            stream.close()
    assert capfd.readouterr().err == ""


SERVE_UNDER_THE_USUAL_LIMIT = textwrap.dedent("""\
    import resource, sys, time
    from pathlib import Path
    resource.setrlimit(resource.RLIMIT_NOFILE, (1024, 1024))
    from run.web_server import PageServer
    with PageServer(Path(sys.argv[1]), 0, lambda: {"drawing.html"}, most=int(sys.argv[2])) \\
            as server:
        print(server.address, flush=True)
        for _ in sys.stdin:
            print(time.process_time(), flush=True)
    """)

IDLE_SOCKETS = 1100


@contextlib.contextmanager
def crowded(pages, most):
    """A server under the usual limit of open files, with IDLE_SOCKETS connections to it that
    send no whole request: yields (its port, its process)."""
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    wanted = IDLE_SOCKETS + 200
    if soft < wanted:
        if hard != resource.RLIM_INFINITY and hard < wanted:
            pytest.skip(f"this test opens {IDLE_SOCKETS} sockets; the limit is {hard}")
        resource.setrlimit(resource.RLIMIT_NOFILE, (wanted, hard))
    server = subprocess.Popen([sys.executable, "-c", SERVE_UNDER_THE_USUAL_LIMIT, str(pages),
                               str(most)], cwd=SCRIPTS, stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    idle = []
    try:
        port = int(server.stdout.readline().rsplit(":", 1)[1])
        for number in range(IDLE_SOCKETS):
            connection = socket.create_connection(("127.0.0.1", port), timeout=5)
            if number % 2:
                connection.sendall(b"GET /drawing.html HTTP/1.1\r\n")  # a slow client's start
            idle.append(connection)
        yield port, server
    finally:
        for connection in idle:
            connection.close()
        server.stdin.close()
        errors = server.stderr.read()
        server.wait(timeout=10)
        resource.setrlimit(resource.RLIMIT_NOFILE, (soft, hard))
    assert errors == ""


def cpu_seconds(server):
    server.stdin.write("\n")
    server.stdin.flush()
    return float(server.stdout.readline())


def assert_no_spinning(server):
    """A second of waiting, with the sockets still open, takes next to no time of a core."""
    before = cpu_seconds(server)
    time.sleep(1)
    assert cpu_seconds(server) - before < 0.2


def answered_within(port, seconds):
    started = time.monotonic()
    request = f"GET /drawing.html HTTP/1.1\r\nHost: 127.0.0.1:{port}\r\n\r\n".encode()
    with socket.create_connection(("127.0.0.1", port), timeout=seconds) as asking:
        asking.sendall(request)
        assert asking.recv(100).startswith(b"HTTP/1.0 200 ")
    assert time.monotonic() - started < seconds


def test_idle_sockets_past_the_open_files_limit_leave_requests_answered(pages):
    with crowded(pages, MOST_CONNECTIONS) as (port, server):
        answered_within(port, 1)
        assert_no_spinning(server)


def test_out_of_open_files_the_server_waits_without_spinning(pages):
    # A cap past the limit: the server runs out of files, and the idle sockets are closed in time.
    with crowded(pages, 5000) as (port, server):
        files = Path(f"/proc/{server.pid}/fd")
        deadline = time.monotonic() + IDLE_SECONDS - 2
        while len(list(files.iterdir())) < 1000:
            assert time.monotonic() < deadline, "the server did not take the connections"
            time.sleep(0.05)
        assert_no_spinning(server)
        answered_within(port, IDLE_SECONDS + 1)


def test_a_port_in_use_gets_a_clear_message(pages):
    taken = socket.socket()
    taken.bind(("127.0.0.1", 0))
    taken.listen()
    port = taken.getsockname()[1]
    try:
        with pytest.raises(Failure, match=f"port {port} on 127.0.0.1 is in use.*--port 0"):
            PageServer(pages, port, served)
    finally:
        taken.close()


def read_event(stream):
    lines = []
    while True:
        line = stream.readline().decode().rstrip("\n")
        if line == "" and lines:
            break
        if line and not line.startswith(":"):
            lines.append(line)
    assert lines[0] == "event: build"
    return json.loads(lines[1].removeprefix("data: "))


def test_the_event_stream_tells_each_build(pages):
    builds = Builds()
    with PageServer(pages, 0, served, builds) as server:
        connection = http.client.HTTPConnection("127.0.0.1", port_of(server), timeout=5)
        connection.request("GET", EVENTS_PATH)
        response = connection.getresponse()
        assert response.getheader("Content-Type") == "text/event-stream"
        assert read_event(response) == {"good": 0, "messages": None}
        builds.failed("my.cpp:6:5: error: expected ';'")
        assert read_event(response) == {"good": 0, "messages": "my.cpp:6:5: error: expected ';'"}
        builds.built()
        assert read_event(response) == {"good": 1, "messages": None}
        connection.close()

"""The pages' server: what it serves, every way out of its folder refused, a port in use, and the
builds' news on its event stream."""
import http.client
import json
import socket

import pytest

from run.failure import Failure
from run.web_server import EVENTS_PATH, Builds, PageServer, resolve


@pytest.fixture
def pages(tmp_path):
    root = tmp_path / "pages"
    (root / "sub").mkdir(parents=True)
    (root / "drawing.html").write_text("<p>page</p>")
    (root / "sub" / "a.js").write_text("1;")
    (tmp_path / "secret.txt").write_text("not for the browser")
    (root / "out").symlink_to(tmp_path)
    (root / "inside").symlink_to(root / "sub")
    return root


def status_of(server, target):
    connection = http.client.HTTPConnection("127.0.0.1", int(server.address.rsplit(":", 1)[1]),
                                            timeout=5)
    connection.putrequest("GET", target, skip_host=True, skip_accept_encoding=True)
    connection.putheader("Host", "127.0.0.1")
    connection.endheaders()
    response = connection.getresponse()
    body = response.read()
    connection.close()
    return response.status, body


OUTSIDE = ["/../secret.txt", "/sub/../../secret.txt", "/%2e%2e/secret.txt", "/%2E%2E%2Fsecret.txt",
           "/sub/%2e%2e/%2e%2e/secret.txt", "/%2Fetc%2Fpasswd", "/out/secret.txt",
           "/sub\\..\\..\\secret.txt", "/%00", "/%ff", "secret.txt",
           "http://127.0.0.1/../secret.txt"]


@pytest.mark.parametrize("target", OUTSIDE)
def test_every_path_out_of_the_folder_is_refused(pages, target):
    with PageServer(pages, 0) as server:
        status, body = status_of(server, target)
    assert status == 403, target
    assert b"not for the browser" not in body


def test_the_folder_is_served_as_it_is(pages):
    with PageServer(pages, 0) as server:
        assert status_of(server, "/drawing.html") == (200, b"<p>page</p>")
        assert status_of(server, "/inside/a.js") == (200, b"1;")  # a link that stays inside
        assert status_of(server, "/sub/a.js?reload=1")[0] == 200
        assert status_of(server, "/missing.html")[0] == 404
        # Without --watch there is no event stream.
        assert status_of(server, EVENTS_PATH)[0] == 404
        assert server.address.startswith("http://127.0.0.1:")


def test_a_port_in_use_gets_a_clear_message(pages):
    taken = socket.socket()
    taken.bind(("127.0.0.1", 0))
    taken.listen()
    port = taken.getsockname()[1]
    try:
        with pytest.raises(Failure, match=f"port {port} on 127.0.0.1 is in use.*--port 0"):
            PageServer(pages, port)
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
    with PageServer(pages, 0, builds) as server:
        port = int(server.address.rsplit(":", 1)[1])
        connection = http.client.HTTPConnection("127.0.0.1", port, timeout=5)
        connection.request("GET", EVENTS_PATH)
        response = connection.getresponse()
        assert response.getheader("Content-Type") == "text/event-stream"
        assert read_event(response) == {"good": 0, "messages": None}
        builds.failed("my.cpp:6:5: error: expected ';'")
        assert read_event(response) == {"good": 0, "messages": "my.cpp:6:5: error: expected ';'"}
        builds.built()
        assert read_event(response) == {"good": 1, "messages": None}
        connection.close()

"""How view's live-loop options combine, and the combinations it refuses with one message."""
import pytest

from run import view_args
from run.failure import Failure
from run.view_args import parse


@pytest.fixture
def drawing(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    (tmp_path / "my.cpp").write_text("int main() {}\n")


@pytest.mark.parametrize("argv, options", [
    (["--watch", "my.cpp"], {"watch": True}),
    (["--watch"], {"watch": True}),
    (["--web", "--watch", "--port", "0", "my.cpp"], {"web": True, "watch": True, "port": "0"}),
    (["--web", "--port=8123"], {"web": True, "port": "8123"}),
    (["--sanitize", "--watch", "my.cpp"], {"sanitize": True, "watch": True}),
    (["--sanitize"], {"sanitize": True}),
    (["--memcheck", "my.cpp"], {"memcheck": True}),
    # --frame picks the picture's frame, watched or not, as it picks a vector frame's.
    (["--frame", "5", "my.cpp"], {"frame": "5"}),
    (["--watch", "--frame", "3", "my.cpp"], {"watch": True, "frame": "3"}),
    (["--sanitize", "--frame", "2"], {"sanitize": True, "frame": "2"}),
])
def test_options_that_go_together(drawing, argv, options):
    assert parse(argv).options == options


@pytest.mark.parametrize("argv, message", [
    (["--port", "8000", "my.cpp"], "--port needs --web"),
    (["--watch", "--port", "0"], "--port needs --web"),
    (["--sanitize", "--web", "my.cpp"], "--sanitize and --web do not go together"),
    (["--memcheck", "--web", "my.cpp"], "--memcheck and --web do not go together"),
    (["--memcheck", "--sanitize", "my.cpp"], "--memcheck and --sanitize do not go together"),
    (["--memcheck", "--watch"], "--memcheck and --watch do not go together"),
    (["--record", "a.gif", "--memcheck", "my.cpp"], "--record and --memcheck cannot go together"),
    (["--frame", "2", "--record", "a.gif", "my.cpp"], "--frame and --record do not go together"),
    (["--web", "--frame", "2", "my.cpp"], "--frame and --web do not go together"),
    (["--memcheck", "--frame", "2", "my.cpp"], "--frame and --memcheck do not go together"),
    (["--web", "--port", "http", "my.cpp"], "--port http: not a port number"),
    (["--web", "--port", "70000"], "--port 70000: not a port number"),
    (["--web", "--port", "\u00b2"], "--port \u00b2: not a port number"),
    (["--web", "--port"], "--port needs P"),
    (["--watch=yes", "my.cpp"], "--watch takes no value"),
    # A page has no arguments: view's options after the drawing were meant for view.
    (["--web", "--watch", "my.cpp", "--port", "34517"],
     "--port after my.cpp: a page takes no arguments; view's options go before the drawing"),
    (["--web", "my.cpp", "--port=34517"], "--port after my.cpp: a page takes no arguments"),
    (["--web", "my.cpp", "fill", "--watch"], "--watch after my.cpp: a page takes no arguments"),
    (["--web", "my.cpp", "-h"], "-h after my.cpp: a page takes no arguments"),
])
def test_combinations_refused_with_one_message(drawing, argv, message):
    with pytest.raises(Failure) as caught:
        parse(argv)
    assert caught.value.status == 2
    first, *rest = caught.value.message.splitlines()
    assert first.startswith(message)
    assert rest == [view_args.USAGE]


def test_on_the_desktop_options_after_the_drawing_are_its_own(drawing):
    request = parse(["--watch", "my.cpp", "--port", "34517", "--web"])
    assert (request.options, request.args) == ({"watch": True}, ["--port", "34517", "--web"])


def test_the_port_is_8000_unless_given(drawing):
    assert parse(["--web", "my.cpp"]).port == 8000
    assert parse(["--web", "--port", "0", "my.cpp"]).port == 0

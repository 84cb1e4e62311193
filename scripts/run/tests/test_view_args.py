"""The view command's arguments: what goes to the drawing or the viewer, and the mistakes."""
import os
import subprocess

import pytest

from conftest import SCRIPTS
from run import view_args
from run.failure import Failure
from run.view_args import Option, parse


@pytest.fixture
def drawing(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    for name in ("my.cpp", "other.cc", "third.cxx"):
        (tmp_path / name).write_text("int main() {}\n")
    return "my.cpp"


@pytest.mark.parametrize("argv, drawing_given, args", [
    ([], None, []),
    (["notes.txt", "-geometry", "+0+0"], None, ["notes.txt", "-geometry", "+0+0"]),
    (["--", "-geometry", "+0+0"], None, ["-geometry", "+0+0"]),
    # GLUT's own options go to the viewer, with all that follows them.
    (["-geometry", "800x600", "--help"], None, ["-geometry", "800x600", "--help"]),
    (["-iconic"], None, ["-iconic"]),
    (["my.cpp"], "my.cpp", []),
    # All that follows the file is the drawing's, options of view's own included.
    (["my.cpp", "fillEllipse", "--help", "-x", "--"], "my.cpp", ["fillEllipse", "--help", "-x", "--"]),
    (["--", "my.cpp", "a"], "my.cpp", ["a"]),
    (["other.cc", "b"], "other.cc", ["b"]),
    (["third.cxx"], "third.cxx", []),
    (["-", "my.cpp"], None, ["-", "my.cpp"]),
])
def test_drawing_and_arguments(drawing, argv, drawing_given, args):
    request = parse(argv)
    assert (request.drawing, request.args, request.options) == (drawing_given, args, {})


@pytest.mark.parametrize("argv", [["--help"], ["-h"], ["--help", "missing.cpp", "x"]])
def test_help_wins_over_the_rest(drawing, argv, capsys):
    with pytest.raises(SystemExit) as caught:
        parse(argv)
    assert caught.value.code in (0, None)
    told = capsys.readouterr()
    assert told.out.startswith(view_args.USAGE) and told.err == ""
    # The help is made from OPTIONS, each row's text beside its flags.
    for option in view_args.OPTIONS:
        assert option.help[:40] in " ".join(told.out.split())


@pytest.mark.parametrize("argv, message", [
    (["--bogus"], "unknown option --bogus"),
    (["--bogus", "my.cpp"], "unknown option --bogus"),
    (["-x", "my.cpp"], "unknown option -x"),
    (["--bogus=3"], "unknown option --bogus"),
    (["--hel"], "unknown option --hel"),  # no abbreviations
    (["--help=yes"], "--help takes no value"),
    (["missing.cpp"], "missing.cpp: no such file"),
    (["sub/missing.cc", "x"], "sub/missing.cc: no such file"),
])
def test_mistakes_exit_2_with_one_message(drawing, argv, message):
    with pytest.raises(Failure) as caught:
        parse(argv)
    assert caught.value.status == 2
    lines = caught.value.message.splitlines()
    assert lines[0] == message
    if "option" in message:
        assert lines[1:] == [view_args.USAGE]


def test_an_option_with_a_value_comes_before_the_drawing(drawing, monkeypatch):
    monkeypatch.setattr(view_args, "OPTIONS",
                        view_args.OPTIONS + (Option("--out", "where", metavar="FILE"),))
    assert parse(["--out", "a.mp4", "my.cpp", "--out", "b"]).options == {"out": "a.mp4"}
    request = parse(["--out=x.cpp", "my.cpp", "--out", "b"])
    assert (request.options, request.drawing, request.args) == ({"out": "x.cpp"}, "my.cpp",
                                                                ["--out", "b"])
    # The value is the option's even where it looks like a drawing.
    assert parse(["--out", "my.cpp"]).drawing is None
    with pytest.raises(Failure, match="--out needs FILE"):
        parse(["--out"])
    assert "--out FILE" in view_args.help_text()


def run_view(*args, cwd):
    env = dict(os.environ, BUILD_DIR=str(cwd / "build"))
    return subprocess.run(["bash", str(SCRIPTS / "view"), *args], cwd=cwd, env=env, text=True,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)


def test_the_command_answers_before_it_installs_or_builds(tmp_path):
    unknown = run_view("--record-everything", "x.cpp", cwd=tmp_path)
    assert (unknown.returncode, unknown.stdout) == (2, "")
    assert unknown.stderr.splitlines() == ["view: unknown option --record-everything",
                                           view_args.USAGE]
    missing = run_view("nowhere/drawing.cpp", "arg", cwd=tmp_path)
    assert (missing.returncode, missing.stderr) == (2, "view: nowhere/drawing.cpp: no such file\n")
    helped = run_view("--help", cwd=tmp_path)
    assert helped.returncode == 0 and helped.stderr == ""
    assert helped.stdout.startswith(view_args.USAGE)
    for told in ("--help", "VIEW_WAIT", "SCREENSHOT", "BUILD_DIR", "-geometry +0+0"):
        assert told in helped.stdout
    assert not (tmp_path / "build").exists()

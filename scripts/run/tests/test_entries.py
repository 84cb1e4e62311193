"""Every entry as a user meets it: its settings read once, with one message for a bad value;
its command line read by argparse, with the entry's own name in front of every message it gives
up with, and its help."""
import os
import subprocess
import sys
from pathlib import Path

import pytest

from conftest import SCRIPTS
from run import cli
from run.failure import Failure
from run.settings import ROOT, Settings, read


def run_entry(*args, cwd=None, **env):
    environment = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    return subprocess.run([sys.executable, str(SCRIPTS / "run"), *args], cwd=cwd, text=True,
                          env={**environment, **env}, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=60)


def test_settings_defaults_and_values():
    assert read({}) == Settings()
    assert (Settings().view_wait, Settings().build_dir) == (20.0, ROOT / "build")
    given = read({"VIEW_WAIT": "2.5", "BUILD_DIR": "elsewhere", "WEB_BUILD_DIR": "",
                  "DISPLAY": ":3"})
    assert (given.view_wait, given.build_dir) == (2.5, Path("elsewhere"))
    assert (given.web_build_dir, given.display) == (ROOT / "build-web", ":3")  # empty is unset


def test_the_screenshot_delay_is_refused_with_what_replaced_it():
    with pytest.raises(Failure) as caught:
        read({"SCREENSHOT_DELAY": "0.8"})
    assert caught.value.status == 2
    assert caught.value.message.startswith("SCREENSHOT_DELAY=0.8: the picture is no longer taken "
                                           "after a wait")
    assert "--frame K" in caught.value.message and "--window-after" in caught.value.message


@pytest.mark.parametrize("variable, value, wanted", [
    ("VIEW_WAIT", "abc", "above 0"),
    ("VIEW_WAIT", "-1", "above 0"),
    ("VIEW_WAIT", "0", "above 0"),
    ("VIEW_WAIT", "nan", "above 0"),
    ("VIEW_WAIT", "inf", "above 0"),
    ("SCREENSHOT_WAIT", "1e999", "above 0"),
])
def test_a_bad_setting_names_the_variable_and_the_value(variable, value, wanted):
    with pytest.raises(Failure) as caught:
        read({variable: value})
    assert (caught.value.message, caught.value.status) == (
        f"{variable}={value}: not a number of seconds {wanted}", 2)


@pytest.mark.parametrize("entry, args", [
    ("record", ["out.gif", "true"]),
    ("vector", ["out.svg", "true"]),
    ("screenshot", ["out.png", "true"]),
    ("view", ["--record", "out.gif"]),
])
def test_a_bad_setting_stops_every_entry_at_once(tmp_path, entry, args):
    told = run_entry(entry, *args, cwd=tmp_path, VIEW_WAIT="abc", SCREENSHOT_WAIT="-2")
    assert (told.returncode, told.stdout) == (2, "")
    assert told.stderr == f"{entry}: VIEW_WAIT=abc: not a number of seconds above 0\n"
    assert list(tmp_path.iterdir()) == []


USAGES = {
    "run": "usage: run {view,screenshot,record,vector,on-xvfb,install,apt-sources,sanitized} "
           "[ARGS...]",
    "view": "usage: view [OPTIONS] [DRAWING.cpp [ARGS...]]",
    "record": "usage: record [--frames N] [--fps F] [--real-time] [--force] OUT PROGRAM [ARGS...]",
    "vector": "usage: vector [--frame K] [--real-time] [--force] OUT PROGRAM [ARGS...]",
    "screenshot": "usage: screenshot [--frame K | --window-after SECONDS] OUT.png PROGRAM "
                  "[ARGS...]",
    "on-xvfb": "usage: on-xvfb PROGRAM [ARGS...]",
    "install": "usage: install LIST...",
    "apt-sources": "usage: apt-sources OUT_DIR",
    "sanitized": "usage: sanitized --flags | COMMAND [ARGS...]",
}


@pytest.mark.parametrize("args, first", [
    ([], "run: the following arguments are required: ENTRY"),
    (["bogus"], "run: argument ENTRY: invalid choice: 'bogus'"),
    (["view", "--bogus"], "view: unknown option --bogus"),
    (["record", "--bogus", "out.gif", "true"], "record: unknown option --bogus"),
    (["record", "--frames=3"], "record: the following arguments are required: OUT"),
    (["record", "out.gif"], "record: the following arguments are required: PROGRAM"),
    (["record", "--frames"], "record: argument --frames: expected one argument"),
    (["vector", "--frame=2", "--bogus=1", "out.svg", "true"], "vector: unknown option --bogus"),
    (["screenshot", "--delay", "1", "out.png", "true"], "screenshot: unknown option --delay"),
    (["on-xvfb"], "on-xvfb: the following arguments are required: PROGRAM"),
    (["install"], "install: the following arguments are required: LIST"),
    (["apt-sources", "a", "b"], "apt-sources: unexpected argument b"),
    (["sanitized"], "sanitized: the following arguments are required: PROGRAM"),
    (["sanitized", "--flags", "ctest"], "sanitized: --flags takes no COMMAND"),
])
def test_a_mistake_on_the_command_line_is_one_message_then_the_usage(tmp_path, args, first):
    told = run_entry(*args, cwd=tmp_path)
    assert (told.returncode, told.stdout) == (2, "")
    lines = told.stderr.splitlines()
    assert lines[0].startswith(first) and len(lines) == 2, told.stderr
    assert lines[1] == USAGES[args[0] if args and args[0] in cli.ENTRIES else "run"]


@pytest.mark.parametrize("args, first", [
    (["record", "out.avi", "true"], "record: out.avi: unknown format .avi; known: "),
    (["record", "--frames", "0", "out.gif", "true"],
     "record: --frames takes a whole number above 0, not 0"),
    (["record", "--fps", "nan", "out.gif", "true"], "record: --fps takes a number from 0.1 to 1000, not nan"),
    (["vector", "out.gif", "true"], "vector: out.gif: unknown format .gif; known: .svg"),
    (["vector", "--frame", "x", "out.pdf", "true"],
     "vector: --frame takes a whole number above 0, not x"),
    (["install", "nosuchlist"], "install: no package list nosuchlist; the lists are "),
])
def test_each_entry_speaks_with_its_own_name(tmp_path, args, first):
    told = run_entry(*args, cwd=tmp_path)
    assert told.returncode == 2
    assert told.stderr.startswith(first) and told.stderr.count("\n") == 1, told.stderr


@pytest.mark.parametrize("entry", [*cli.ENTRIES, None])
def test_help_is_argparse_s_and_tells_the_usage(entry):
    args = [entry, "--help"] if entry else ["-h"]
    told = run_entry(*args)
    assert (told.returncode, told.stderr) == (0, "")
    assert told.stdout.startswith(USAGES[entry or "run"] + "\n")
    assert "-h, --help" in told.stdout


def test_a_program_argument_that_looks_like_an_option_is_the_program_s(tmp_path):
    # All that follows PROGRAM is its own, "--" and the entry's own options included.
    told = run_entry("on-xvfb", "sh", "-c", 'printf "%s," "$@"', "sh", "--help", "--", "-x")
    assert (told.returncode, told.stdout) == (0, "--help,--,-x,"), told.stderr


def test_only_cli_reads_the_environment():
    for path in (SCRIPTS / "run").glob("*.py"):
        text = path.read_text()
        if path.name in ("cli.py", "xserver.py", "xwindows.py"):
            continue  # cli reads it once; the X helpers build the environment of the X tools
        assert "os.environ" not in text, path.name

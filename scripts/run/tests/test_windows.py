"""Waiting for a program's window: taking it, or one message when the program ends first or
opens none in time. xmessage stands in for a program with a window, sh and sleep for ones
without."""
import os
import subprocess
import sys
import time
from pathlib import Path

import pytest

from conftest import SCRIPTS, needs_x
from run import shows, xwindows
from run.settings import Settings
from run.targets import Target
from run.failure import Failure
from run.processes import stop

pytestmark = needs_x


def running(argument):
    """Whether a process with that argument runs."""
    for cmdline in Path("/proc").glob("[0-9]*/cmdline"):
        try:
            if argument.encode() in cmdline.read_bytes().split(b"\0"):
                return True
        except OSError:
            pass
    return False


def program(display, *command):
    return subprocess.Popen(command, env=display.env(), stderr=subprocess.DEVNULL)


@pytest.mark.parametrize("command, seconds, message", [
    (["sh", "-c", "exit 3"], 5, "it ended with status 3 without opening a window"),
    (["sh", "-c", "kill -TERM $$"], 5, "it ended by signal 15 (SIGTERM) without opening a window"),
    (["sh", "-c", "kill -KILL $$"], 5, "it ended by signal 9 (SIGKILL) without opening a window"),
    (["sleep", "30"], 0.5, "it opened no window within 0.5 s; stopped it"),
])
def test_no_window_is_one_failure(display, command, seconds, message):
    started = program(display, *command)
    try:
        with pytest.raises(Failure) as caught:
            xwindows.wait_for_window(started, xwindows.program_window(display.name, None),
                                     seconds, "it")
        assert (caught.value.message, caught.value.status) == (message, 1)
    finally:
        stop(started)


def test_the_window_by_title_or_the_first_viewable(display):
    others = program(display, "xmessage", "-name", "first", "other")
    wanted = program(display, "xmessage", "-title", "Wanted", "hello")
    try:
        by_title = xwindows.wait_for_window(
            wanted, xwindows.program_window(display.name, "Wanted"), 10, "it")
        assert "Wanted" in xwindows.xwininfo(display.name, "-id", by_title)
        first = xwindows.wait_for_window(others, xwindows.program_window(display.name, None),
                                         10, "it")
        assert "IsViewable" in xwindows.xwininfo(display.name, "-id", first)
    finally:
        stop(wanted)
        stop(others)


def test_on_a_shared_display_only_a_new_window_counts(display):
    there = program(display, "xmessage", "there before")
    try:
        xwindows.wait_for_window(there, xwindows.program_window(display.name, None), 10, "it")
        find = xwindows.new_window(display.name)
        assert find() is None
        late = program(display, "xmessage", "-title", "Late", "new")
        try:
            window = xwindows.wait_for_window(late, find, 10, "it")
            assert "Late" in xwindows.xwininfo(display.name, "-id", window)
        finally:
            stop(late)
    finally:
        stop(there)


def drawing_target(command, wait):
    return Target(program=Path(command[0]), args=command[1:], shown_as="d.cpp",
                  picture=Path("unused.png"), window_wait=wait)


def test_a_drawing_on_the_display_runs_to_its_end_once_its_window_showed(display):
    on = Settings(display=display.name)
    xmessage = drawing_target(["/usr/bin/xmessage", "-timeout", "1", "bye"], 10)
    assert shows.on_display(xmessage, on, display.env()) == 0
    early = drawing_target(["/bin/sh", "-c", "exit 4"], 10)
    with pytest.raises(Failure, match=r"^d.cpp ended with status 4 without opening a window$"):
        shows.on_display(early, on, display.env())
    # A crash once the window showed says how, with the status a shell gives it.
    crashed = drawing_target(["/bin/sh", "-c", "xmessage -timeout 3 crash & sleep 2; kill -SEGV $$"],
                             10)
    with pytest.raises(Failure, match=r"^d.cpp ended by signal 11 \(SIGSEGV\)$") as caught:
        shows.on_display(crashed, on, display.env())
    assert caught.value.status == 139
    idle = drawing_target(["/bin/sleep", "31.5"], 0.5)
    with pytest.raises(Failure, match=r"^d.cpp opened no window within 0.5 s; stopped it$"):
        shows.on_display(idle, on, display.env())
    assert not running("31.5")


def run_program(*args, **env):
    # The C locale keeps xmessage from warning about fonts.
    return subprocess.run([sys.executable, str(SCRIPTS / "run"), *args], text=True,
                          env={**os.environ, "LC_ALL": "C", **env}, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=60)


def test_screenshot_of_a_window(tmp_path):
    out = tmp_path / "shot.png"
    taken = run_program("screenshot", "--window-after", "0.2", str(out), "xmessage", "-title",
                        "Shot", "a picture", SCREENSHOT_TITLE="Shot")
    assert taken.returncode == 0, taken.stderr
    assert out.read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"


@pytest.mark.parametrize("command, env, message", [
    (["true"], {}, "screenshot: true ended with status 0 before drawing a frame"),
    (["sleep", "32.5"], {"SCREENSHOT_WAIT": "1", "SCREENSHOT_NAME": "idle.cpp"},
     "screenshot: idle.cpp opened no window within 1 s; stopped it"),
    # A window that is not GL's never swaps a frame.
    (["xmessage", "-timeout", "30", "no GL"], {"SCREENSHOT_WAIT": "1"},
     "screenshot: xmessage drew no frame within 1 s; stopped it"),
    (["--frame", "3", "xmessage", "-timeout", "30", "no GL"], {"SCREENSHOT_WAIT": "1"},
     "screenshot: xmessage did not draw frame 3 within 1 s (a drawing that draws only when its "
     "window needs it may stop at its first frame); stopped it"),
    (["--window-after", "0", "true"], {}, "screenshot: true ended with status 0 without opening a "
     "window"),
    (["--window-after", "3", "xmessage", "-timeout", "1", "gone"], {},
     "screenshot: xmessage ended with status 0 before its window was taken"),
    (["no-such-program-orvandel"], {},
     "screenshot: no-such-program-orvandel could not start: No such file or directory"),
])
def test_screenshot_without_a_window_says_so_once(tmp_path, recorder_dir, command, env, message):
    started = time.monotonic()
    options = command[:2] if command[0].startswith("--") else []
    taken = run_program("screenshot", *options, str(tmp_path / "shot.png"), *command[len(options):],
                        ORVANDEL_RECORDER_DIR=str(recorder_dir), **env)
    assert (taken.returncode, taken.stderr) == (1, message + "\n")
    assert not (tmp_path / "shot.png").exists()
    assert not running("32.5")
    assert time.monotonic() - started < 15


def test_screenshot_usage():
    taken = run_program("screenshot", "only.png")
    assert (taken.returncode, taken.stderr.splitlines()) == (
        2, ["screenshot: the following arguments are required: PROGRAM",
            "usage: screenshot [--frame K | --window-after SECONDS] OUT.png PROGRAM [ARGS...]"])


def test_on_xvfb_runs_on_a_display_of_its_own_and_gives_the_status():
    ran = run_program("on-xvfb", "sh", "-c", 'xdpyinfo >/dev/null && echo "$DISPLAY"; exit 7',
                      DISPLAY=":99999")
    assert ran.returncode == 7
    assert ran.stdout.startswith(":") and ran.stdout.strip() != ":99999"

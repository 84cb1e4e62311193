"""`scripts/view --watch DRAWING.cpp` driven as a learner drives it: save a colour in place and
by renaming a file over it, save a mistake and fix it, end it with Ctrl-C; without a display the
PNG follows, on a display the window is replaced where it stands."""
import os
import re
import time

import pytest

from conftest import needs_x
from live_session import MISTAKE_LINE, ROOT, colour_header, pixel, start
from run.xwindows import window_titled, xwininfo
from x_client import move_window

SAVED = r"saved its first frame to (\S+)$"
LAST_GOOD = r"still shows the last good build|window shows the last good build"


@pytest.fixture
def env(tmp_path):
    env = dict(os.environ, BUILD_DIR=os.environ.get("BUILD_DIR") or str(ROOT / "build"),
               SCREENSHOT=str(tmp_path / "live.png"))
    env.pop("DISPLAY", None)
    return env


def near(got, want):
    return all(abs(a - b) <= 2 for a, b in zip(got, want))


@needs_x
def test_without_a_display_each_good_save_rewrites_the_picture(tmp_path, env):
    session = start(tmp_path, [], env, (1, 0, 0))
    try:
        picture = str(tmp_path / "live.png")
        session.wait_for(SAVED)
        assert near(pixel(picture), (255, 0, 0))

        session.save(session.header, colour_header((0, 1, 0)))
        session.wait_for(SAVED, 2)
        assert near(pixel(picture), (0, 255, 0))

        session.save(session.header, colour_header((0, 0, 1)), how="rename")
        session.wait_for(SAVED, 3)
        assert near(pixel(picture), (0, 0, 255))

        # A burst of saves is one build of the last of them.
        for rgb in ((1, 1, 0), (1, 0, 1), (0, 1, 1)):
            session.save(session.header, colour_header(rgb))
        session.wait_for(SAVED, 4)
        time.sleep(1)
        assert session.said().count("building again") == 3
        assert near(pixel(picture), (0, 255, 255))

        before = os.stat(picture).st_mtime_ns
        broken = session.drawing.read_text().replace("glClear(GL_COLOR_BUFFER_BIT);",
                                                     "glClear(GL_COLOR_BUFFER_BIT)")
        session.save(session.drawing, broken, how="rename")
        said = session.wait_for(LAST_GOOD)
        assert re.search(rf"live_drawing\.cpp:{MISTAKE_LINE}:\d+: error", said)
        assert os.stat(picture).st_mtime_ns == before
        assert near(pixel(picture), (0, 255, 255))

        session.save(session.drawing, broken.replace("BUFFER_BIT)", "BUFFER_BIT);")
                     .replace("glClearColor(RED, GREEN, BLUE", "glClearColor(BLUE, GREEN, RED"))
        session.wait_for(SAVED, 5)
        assert near(pixel(picture), (255, 255, 0))

        assert session.interrupt() == 130
        assert not session.still_running()
    finally:
        session.close()


def geometry(display, window):
    return re.search(r"-geometry\s+(\S+)", xwininfo(display, "-id", window)).group(1)


def wait_window(display, gone=None, seconds=150):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        window = window_titled(display, "live drawing")
        if window and window != gone:
            return window
        time.sleep(0.1)
    raise AssertionError("no new window of the drawing")


@needs_x
def test_on_a_display_the_new_build_opens_where_the_window_stands(tmp_path, env, display):
    env["DISPLAY"] = display.name
    session = start(tmp_path, [], env, (1, 0, 0), sized=False)
    try:
        first = wait_window(display.name)
        time.sleep(0.5)
        move_window(display.name, first, 70, 90, 230, 170)
        time.sleep(0.5)
        assert geometry(display.name, first) == "230x170+70+90"

        session.save(session.header, colour_header((0, 1, 0)), how="rename")
        second = wait_window(display.name, gone=first)
        time.sleep(0.8)
        assert geometry(display.name, second) == "230x170+70+90"
        assert near(pixel(second, display.name), (0, 255, 0))
        assert window_titled(display.name, "live drawing") == second  # the old one is gone

        broken = session.drawing.read_text().replace("glutSwapBuffers();", "glutSwapBuffers()")
        session.save(session.drawing, broken)
        said = session.wait_for(LAST_GOOD)
        assert re.search(r"live_drawing\.cpp:8:\d+: error", said)
        assert window_titled(display.name, "live drawing") == second
        assert near(pixel(second, display.name), (0, 255, 0))

        assert session.interrupt() == 130
        assert not session.still_running()
        assert window_titled(display.name, "live drawing") is None
    finally:
        session.close()


def viewable(display, window):
    return "Map State: IsViewable" in xwininfo(display, "-id", window)


def drawing_windows(display):
    return [line.split()[0] for line in xwininfo(display, "-root", "-tree").splitlines()
            if '"live drawing"' in line]


def wait_second_window(display, first, seconds=150):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        others = [window for window in drawing_windows(display) if window != first]
        if others:
            return others[0]
        time.sleep(0.05)
    raise AssertionError("no new window of the drawing")


@needs_x
def test_on_a_display_the_old_window_stays_until_the_new_one_drew_its_first_frame(tmp_path, env,
                                                                                   display):
    env["DISPLAY"] = display.name
    session = start(tmp_path, [], env, (1, 0, 0), sized=False)
    try:
        first = wait_window(display.name)
        plain = session.drawing.read_text()
        # The new build, in green, draws its first frame 3 s after its window opened.
        slow = plain.replace('#include "colour.h"', '#include "colour.h"\n#include <unistd.h>') \
            .replace("glClearColor(RED, GREEN, BLUE", "glClearColor(GREEN, RED, BLUE") \
            .replace("glutSwapBuffers();", "static bool slept = (sleep(3), true);\n"
                     "    (void)slept;\n    glutSwapBuffers();")
        session.save(session.drawing, slow)
        second = wait_second_window(display.name, first)
        time.sleep(1.5)
        assert viewable(display.name, first), "the old window went before the new one drew"
        deadline = time.monotonic() + 20
        while viewable(display.name, first) and time.monotonic() < deadline:
            time.sleep(0.05)
        assert not viewable(display.name, first)
        assert near(pixel(second, display.name), (0, 255, 0))

        # A new build that crashes before its first frame leaves the window it would replace.
        crash = plain.replace('#include "colour.h"', '#include "colour.h"\n#include <cstdlib>') \
            .replace("glutSwapBuffers();", "std::abort();")
        session.save(session.drawing, crash)
        said = session.wait_for(LAST_GOOD)
        assert re.search(r"live_drawing\.cpp ended by signal 6 \(SIGABRT\) before drawing a frame",
                         said), said
        # The crashed program's window goes once the X server has seen its connection close.
        deadline = time.monotonic() + 5
        while drawing_windows(display.name) != [second] and time.monotonic() < deadline:
            time.sleep(0.05)
        assert drawing_windows(display.name) == [second]
        assert near(pixel(second, display.name), (0, 255, 0))

        assert session.interrupt() == 130
        assert not session.still_running()
    finally:
        session.close()


@needs_x
def test_a_file_gone_is_waited_for_and_built_again_once_it_is_back(tmp_path, env):
    session = start(tmp_path, [], env, (1, 0, 0))
    try:
        picture = str(tmp_path / "live.png")
        session.wait_for(SAVED)
        session.header.unlink()
        session.wait_for(r"^view: colour\.h is gone; waiting for it to come back$")
        session.save(session.header, colour_header((0, 1, 0)))
        session.wait_for(r"^view: colour\.h is back; building again$")
        session.wait_for(SAVED, 2)
        assert near(pixel(picture), (0, 255, 0))

        # The drawing renamed away and back, as a file manager moves it; a save of its header
        # meanwhile builds nothing.
        aside = tmp_path / "aside.cpp.txt"
        os.rename(session.drawing, aside)
        session.wait_for(r"^view: live_drawing\.cpp is gone; waiting for it to come back$")
        session.save(session.header, colour_header((0, 0, 1)))
        time.sleep(1)
        os.rename(aside, session.drawing)
        session.wait_for(r"^view: live_drawing\.cpp is back; building again$")
        session.wait_for(SAVED, 3)
        assert near(pixel(picture), (0, 0, 255))
        assert session.said().count("building again") == 2
        assert "did not build" not in session.said()
    finally:
        session.close()

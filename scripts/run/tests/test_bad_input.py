"""Bad input to every entry, run as the scripts run it: a non-zero exit with one message that
begins with the entry's name and names what was wrong, never a traceback."""
import os
import subprocess
import sys

import pytest

from conftest import SCRIPTS, needs_x
from run import cli

# (entry and arguments, settings, what the message names). In the folder each runs in:
# drawing.cpp, a folder folder.cpp (and folder.gif, folder.svg), a plain file a_file, a PNG
# recording frames-*.png whose second frame is a folder, a recording taken.gif with a folder in
# the place of its partial take, and drawings whose names CMake or make cannot build from.
CASES = [
    ([], {}, "ENTRY"),
    (["bogus"], {}, "bogus"),
    (["view", "--bogus"], {}, "--bogus"),
    (["view", "--watch=yes", "drawing.cpp"], {}, "--watch"),
    (["view", "--web", "--port", "\u00b2"], {}, "--port \u00b2"),
    (["view", "--web", "--port", "-1"], {}, "--port -1"),
    (["view", "--web", "--port", "65536", "drawing.cpp"], {}, "--port 65536"),
    (["view", "--port", "80", "drawing.cpp"], {}, "--port needs --web"),
    (["view", "--sanitize", "--web", "drawing.cpp"], {}, "--sanitize and --web"),
    (["view", "--record"], {}, "--record needs FILE"),
    (["view", "--record", "out.avi"], {}, "out.avi"),
    (["view", "--record", "nowhere/out.gif"], {}, "nowhere"),
    (["view", "--record", "/proc/out.gif"], {}, "/proc"),
    (["view", "--record", "a_file/out.gif"], {}, "a_file"),
    (["view", "--record", "folder.gif", "--force"], {}, "folder.gif: a folder"),
    (["view", "--record", "out.gif", "--frames", "0"], {}, "--frames"),
    (["view", "--record", "out.gif", "--fps", "inf"], {}, "--fps"),
    (["view", "--record", "out.gif", "--fps", "1e-300"], {}, "--fps"),
    (["view", "--record", "/sys/out.gif"], {}, "/sys"),
    (["view", "--record", "/proc/self/fd/out.mp4"], {}, "/proc/self/fd"),
    (["view", "--svg", "folder.svg", "--force"], {}, "folder.svg: a folder"),
    (["view", "--svg", "out.svg", "--frame", "-2"], {}, "--frame"),
    (["view", "--frame", "0", "drawing.cpp"], {}, "--frame takes a whole number above 0, not 0"),
    (["screenshot", "--frame", "x", "out.png", "true"], {}, "--frame takes a whole number"),
    (["screenshot", "--window-after", "-1", "out.png", "true"], {}, "--window-after -1"),
    (["view", "--frames", "3"], {}, "--frames goes with --record"),
    (["view", "missing.cpp"], {}, "missing.cpp: no such file"),
    (["view", "folder.cpp"], {}, "folder.cpp: a folder"),
    (["view", "odd;name.cpp"], {}, "';'"),
    (["view", 'odd"name.cpp'], {}, "'\"'"),
    (["view", "odd:name.cpp"], {}, "':'"),
    (["view", "odd\tname.cpp"], {}, "odd\\tname.cpp"),
    (["view", "drawing.cpp"], {"VIEW_WAIT": "abc"}, "VIEW_WAIT=abc"),
    (["view", "drawing.cpp"], {"SCREENSHOT_DELAY": "-1"}, "SCREENSHOT_DELAY=-1"),
    (["view", "drawing.cpp"], {"BUILD_DIR": "a_file/build"}, "a_file is not a folder"),
    (["view", "--sanitize", "drawing.cpp"], {"BUILD_DIR": "/proc/build"}, "/proc/build-sanitize"),
    (["view", "--web", "drawing.cpp"], {"WEB_BUILD_DIR": "a_file"}, "a_file"),
    (["view", "drawing.cpp"], {"SCREENSHOT": "/proc/shot.png"}, "SCREENSHOT=/proc/shot.png"),
    (["view", "drawing.cpp"], {"SCREENSHOT": "folder.cpp"}, "SCREENSHOT=folder.cpp"),
    (["record", "--frames", "x", "out.gif", "true"], {}, "--frames"),
    (["record", "out.avi", "true"], {}, "out.avi"),
    (["record", "/proc/out.gif", "true"], {}, "/proc"),
    (["record", "/proc/self/stat.gif", "true"], {}, "/proc/self"),
    (["record", "--fps", "5000", "out.gif", "true"], {}, "--fps"),
    (["record", "--force", "folder.gif", "true"], {}, "folder.gif: a folder"),
    # A PNG recording's frame, or the name a take cut short would go to beside the file.
    (["record", "--force", "frames.png", "true"], {}, "frames-0002.png: a folder"),
    (["record", "--force", "taken.gif", "true"], {}, "taken.partial.gif: a folder"),
    (["record", "out.gif"], {}, "PROGRAM"),
    (["record", "out.gif", "true"], {"VIEW_WAIT": "0"}, "VIEW_WAIT=0"),
    pytest.param(["record", "out.gif", "true"], {"ORVANDEL_RECORDER_DIR": "nowhere"},
                 "no recorder at nowhere", marks=needs_x),
    (["vector", "--frame", "0", "out.svg", "true"], {}, "--frame"),
    (["vector", "out.gif", "true"], {}, "out.gif"),
    (["vector", "--force", "folder.svg", "true"], {}, "folder.svg: a folder"),
    (["vector", "/sys/kernel/out.pdf", "true"], {}, "/sys/kernel"),
    (["screenshot", "/proc/shot.png", "true"], {}, "/proc"),
    (["screenshot", "nowhere/shot.png", "true"], {}, "nowhere"),
    (["screenshot", "shot.png", "true"], {"SCREENSHOT_WAIT": "abc"}, "SCREENSHOT_WAIT=abc"),
    pytest.param(["screenshot", "shot.png", "no-such-program-orvandel"], {},
                 "no-such-program-orvandel", marks=needs_x),
    (["on-xvfb"], {}, "PROGRAM"),
    pytest.param(["on-xvfb", "folder.cpp"], {}, "folder.cpp", marks=needs_x),
    (["install", "no-such-list"], {}, "no-such-list"),
    (["apt-sources", "/proc/sources"], {}, "/proc"),
    (["apt-sources", "a_file/sources"], {}, "a_file"),
    (["sanitized", "--flags", "ctest"], {}, "--flags"),
    (["sanitized", "folder.cpp"], {}, "folder.cpp"),
    (["sanitized", "no-such-program-orvandel"], {}, "no-such-program-orvandel"),
]


@pytest.fixture
def folder(tmp_path):
    (tmp_path / "drawing.cpp").write_text("int main() {}\n")
    (tmp_path / "folder.cpp").mkdir()
    (tmp_path / "folder.gif").mkdir()
    (tmp_path / "folder.svg").mkdir()
    (tmp_path / "frames-0001.png").write_bytes(b"")
    (tmp_path / "frames-0002.png").mkdir()
    (tmp_path / "taken.gif").write_bytes(b"")
    (tmp_path / "taken.partial.gif").mkdir()
    (tmp_path / "a_file").write_text("")
    for name in ("odd;name.cpp", 'odd"name.cpp', "odd:name.cpp", "odd\tname.cpp"):
        (tmp_path / name).write_text("int main() {}\n")
    return tmp_path


@pytest.mark.parametrize("args, settings, named", CASES)
def test_bad_input_is_one_message_and_no_traceback(folder, args, settings, named):
    environment = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    environment.update({"BUILD_DIR": str(folder / "build"), **settings})
    told = subprocess.run([sys.executable, str(SCRIPTS / "run"), *args], cwd=folder, text=True,
                          env=environment, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=60)
    prefix = args[0] if args and args[0] in cli.ENTRIES else "run"
    assert told.returncode != 0 and told.stdout == "", told
    assert "Traceback" not in told.stderr
    first, *rest = told.stderr.splitlines()
    assert first.startswith(f"{prefix}: ") and named in first, told.stderr
    # A mistake on the command line has the usage below it; nothing else follows.
    assert not rest or (len(rest) == 1 and rest[0].startswith("usage: ")), told.stderr
    assert not (folder / "build").exists(), "nothing is built for bad input"


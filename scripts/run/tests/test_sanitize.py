"""`scripts/view --sanitize`: a learner's own faults told by the line of the drawing, and nothing
told of a clean drawing, the viewer or the examples, whose leaks are looked for at their exit."""
import os
import re
import subprocess
import time

import pytest

from conftest import SCRIPTS, needs_x
from run.xwindows import window_titled
from x_client import close_window

ROOT = SCRIPTS.parent
FAULTS = SCRIPTS / "run" / "tests" / "fixtures" / "faults.cpp"


def marked_line(fault):
    for number, line in enumerate(FAULTS.read_text().splitlines(), 1):
        if line.endswith(f"// fault: {fault}"):
            return number
    raise AssertionError(f"no line marked {fault}")


def view(display, *args, timeout=240):
    env = dict(os.environ, DISPLAY=display.name,
               BUILD_DIR=os.environ.get("BUILD_DIR") or str(ROOT / "build"))
    return subprocess.run(["bash", str(SCRIPTS / "view"), "--sanitize", *args], env=env,
                          cwd=ROOT, text=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=timeout)


@needs_x
@pytest.mark.parametrize("fault, told", [
    ("past_end", "index 4 is past the end of an array of 4 Points"),
    ("use_after_free", "read of memory already freed"),
    ("overflow", "signed overflow: .* does not fit in an int"),
    ("null", "read through a null pointer to int"),
    ("misaligned", "read through a misaligned pointer to int .*4-byte alignment"),
    ("leak", "bytes allocated here are never freed"),
])
def test_a_fault_is_told_by_the_line_of_the_drawing(display, fault, told):
    run = view(display, str(FAULTS.relative_to(ROOT)), fault)
    assert run.returncode != 0
    last = run.stderr.rstrip().splitlines()[-1]
    where = f"scripts/run/tests/fixtures/faults.cpp:{marked_line(fault)}: "
    assert last.startswith(where), run.stderr
    assert re.search(told, last), last
    assert re.search("Sanitizer|runtime error", run.stderr)  # the report itself, above


@needs_x
def test_a_clean_drawing_that_ends_itself_gets_no_report(display):
    run = view(display, str(FAULTS), "clean")
    assert run.returncode == 0, run.stderr
    assert "Sanitizer" not in run.stderr and "runtime error" not in run.stderr
    assert run.stderr.rstrip().splitlines()[-1].startswith("view: no sanitizer report from")


@needs_x
@pytest.mark.parametrize("program, title", [
    ([], "Orvandel - Computer Science"),
    (["examples/gallery.cpp"], "Gallery"),
    (["examples/meshes.cpp"], "Meshes"),
])
def test_the_viewer_and_the_examples_run_and_close_with_no_report(display, program, title):
    env = dict(os.environ, DISPLAY=display.name,
               BUILD_DIR=os.environ.get("BUILD_DIR") or str(ROOT / "build"))
    command = subprocess.Popen(["bash", str(SCRIPTS / "view"), "--sanitize", *program], env=env,
                               cwd=ROOT, text=True, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE)
    try:
        deadline = time.monotonic() + 240
        window = None
        while not window and time.monotonic() < deadline and command.poll() is None:
            window = window_titled(display.name, title)
            time.sleep(0.2)
        assert window, f"no window titled {title}"
        time.sleep(2)  # some frames drawn, the animation running
        close_window(display.name, window)
        out, err = command.communicate(timeout=60)
    finally:
        if command.poll() is None:
            command.kill()
            command.wait()
    assert "Sanitizer" not in err and "runtime error" not in err, err
    assert err.rstrip().splitlines()[-1].startswith("view: no sanitizer report from"), err

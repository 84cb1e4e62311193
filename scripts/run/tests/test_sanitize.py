"""`scripts/view --sanitize`: a learner's own faults told by the line of the drawing, in words,
whether the drawing faults at once, leaks as it runs (stopped by the command after its picture),
or leaks at its exit; and nothing told of a clean drawing, the viewer or the examples."""
import os
import re
import subprocess
import time
from concurrent.futures import ThreadPoolExecutor

import pytest

from conftest import SCRIPTS, needs_x
from run.sanitizer_report import summary
from run.xserver import PrivateDisplay
from run.xwindows import window_titled
from x_client import close_window

ROOT = SCRIPTS.parent
FIXTURES = SCRIPTS / "run" / "tests" / "fixtures" / "sanitize"
# The drawings that end themselves, run on a display to their end; the others never end, and
# are run without one: a picture, then the command stops them.
ENDS_ITSELF = {"leak_at_exit"}

# Each fixture's faulty line is marked "// fault"; what its last line says of it.
FAULTS = [
    ("stack_overrun", r"a Point written past the end of `corners`, an array of 4 Points$"),
    ("global_overrun", r"index 8 is past the end of an array of 8 floats$"),
    ("global_pointer_overrun",
     r"a Point written past the end of `corners`, an array of 4 Points$"),
    ("heap_read", r"a float read past the end of `xs`, an array of 5 floats allocated at line 6$"),
    ("heap_write", r"a Point written past the end of `corners`, an array of 4 Points allocated at "
                   r"line 5$"),
    ("use_after_free", r"read of memory already freed \(the delete or free at line 6 came first\)$"),
    ("double_free", r"memory freed twice \(first at line 9\)$"),
    ("leak_running", r"8 bytes allocated here are never freed \(\d+ times\)$"),
    ("leak_at_exit", r"64 bytes allocated here are never freed$"),
    ("signed_overflow", r"signed overflow: 2147483645 \+ 1000 does not fit in an int$"),
    ("null", r"member used through a null pointer to Point$"),
    ("misaligned", r"read through a misaligned pointer to int .*4-byte alignment\)$"),
    ("divide_by_zero", r"an integer divided by zero$"),
    ("recursion", r"branch\(\) calls itself without end \(the stack overflowed\)$"),
]
QUIET = ["clean"]


def marked_line(fixture):
    lines = (FIXTURES / f"{fixture}.cpp").read_text().splitlines()
    marked = [number for number, line in enumerate(lines, 1) if line.endswith("// fault")]
    assert len(marked) == 1, f"{fixture}.cpp marks {len(marked)} lines"
    return marked[0]


def environment(display=None):
    env = dict(os.environ, BUILD_DIR=os.environ.get("BUILD_DIR") or str(ROOT / "build"))
    env.pop("DISPLAY", None)
    if display:
        env["DISPLAY"] = display
    return env


def view(env, *args, timeout=240):
    return subprocess.run(["bash", str(SCRIPTS / "view"), "--sanitize", *args], env=env,
                          cwd=ROOT, text=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=timeout)


@pytest.fixture(scope="module")
def runs():
    """Every fixture viewed: the first alone, which builds the library, then the rest side by
    side, each in a tree of its own."""
    names = [name for name, _ in FAULTS] + QUIET
    with PrivateDisplay() as display:
        def run(name):
            shown = environment(display.name if name in ENDS_ITSELF else None)
            try:
                return name, view(shown, str((FIXTURES / f"{name}.cpp").relative_to(ROOT)))
            except subprocess.TimeoutExpired as late:  # that fixture's test fails, saying so
                return name, subprocess.CompletedProcess(late.cmd, None, "",
                                                         f"timed out:\n{late.stderr}")
        done = dict([run(names[0])])
        with ThreadPoolExecutor(4) as pool:
            done.update(pool.map(run, names[1:]))
    return done


@needs_x
@pytest.mark.parametrize("fixture, told", FAULTS, ids=[name for name, _ in FAULTS])
def test_a_fault_is_told_by_its_line_in_words(runs, fixture, told):
    run = runs[fixture]
    assert run.returncode != 0, run.stderr
    assert re.search("Sanitizer|runtime error", run.stderr)  # the report itself, above
    last = run.stderr.rstrip().splitlines()[-1]
    where = f"scripts/run/tests/fixtures/sanitize/{fixture}.cpp:{marked_line(fixture)}: "
    assert last.startswith(where), run.stderr[-3000:]
    assert re.search(told, last), last


@needs_x
def test_a_recursion_is_told_without_its_repeated_frames(runs):
    report = runs["recursion"].stderr
    assert re.search(r"^    \.\.\. the same frame \d+ more times$", report, re.MULTILINE), report
    assert report.count("recursion.cpp:9\n") < 10, report


def overflowed(*frames):
    numbered = [f"    #{n} 0x55d1c3a2b2c0 in {frame}" for n, frame in enumerate(frames)]
    return "\n".join(["==1==ERROR: AddressSanitizer: stack-overflow on address 0x7ffd8466 (pc "
                      "0x7f89c598 bp 0x1 sp 0x7ffd8466 T0)", *numbered, "",
                      "SUMMARY: AddressSanitizer: stack-overflow"])


@pytest.mark.parametrize("report, told", [
    # Two functions that call each other: both named, each at its call.
    (overflowed("glVertex2f (/usr/lib/x86_64-linux-gnu/libGL.so.1+0x1)",
                *["left(int) /home/me/tree.cpp:4", "right(int) /home/me/tree.cpp:9"] * 10),
     "/home/me/tree.cpp:4: left() and right() at /home/me/tree.cpp:9 call each other without "
     "end (the stack overflowed)"),
    # A stack the sanitizer could not read: no all-clear, and no place made up.
    (overflowed("<empty stack>").replace("#0 0x55d1c3a2b2c0 in ", ""),
     "view: the stack overflowed, most likely in a recursion without end, but the sanitizer "
     "could read none of its frames; run it again to see which function calls itself"),
])
def test_an_overflow_is_told_by_the_calls_that_repeat(report, told):
    assert summary(report, set()) == [told]


@needs_x
@pytest.mark.parametrize("fixture", QUIET)
def test_a_clean_drawing_stopped_by_the_command_gets_no_report(runs, fixture):
    run = runs[fixture]
    assert run.returncode == 0, run.stderr
    assert "Sanitizer" not in run.stderr and "runtime error" not in run.stderr, run.stderr
    assert run.stderr.rstrip().splitlines()[-1].startswith("view: no sanitizer report from")


@needs_x
def test_the_viewer_stopped_after_its_picture_gets_no_report():
    run = view(environment())
    assert run.returncode == 0, run.stderr
    assert "Sanitizer" not in run.stderr and "runtime error" not in run.stderr, run.stderr
    assert run.stderr.rstrip().splitlines()[-1] == "view: no sanitizer report from the viewer"


@needs_x
@pytest.mark.parametrize("program, title", [
    ([], "Orvandel - Computer Science"),
    (["examples/gallery.cpp"], "Gallery"),
    (["examples/meshes.cpp"], "Meshes"),
])
def test_the_viewer_and_the_examples_run_and_close_with_no_report(display, program, title):
    command = subprocess.Popen(["bash", str(SCRIPTS / "view"), "--sanitize", *program],
                               env=environment(display.name), cwd=ROOT, text=True,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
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

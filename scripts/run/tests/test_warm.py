"""The warm start of --watch: a drawing started by the launcher, from its build as a shared
object, behaves as the same drawing started as a program (its arguments, the terminal's stdin and
stdout, its static initializers and atexit, its exit status or crash, its first frame told by
the recorder); the loop starts its builds that way, and nothing of it outlives the loop; where
the launcher is not there, programs start as they always did. Against the library of the build
tree (BUILD_DIR, or build/), on real Xvfb servers."""
import contextlib
import os
import re
import shutil
import signal
import subprocess
import sys
import time
from pathlib import Path

import pytest

from conftest import SCRIPTS, needs_x
from live_session import colour_header, pixel, start
from run import build, warm
from run.failure import Failure
from run.settings import ROOT
from run.xwindows import window_titled

BUILD_DIR = Path(os.environ.get("BUILD_DIR") or ROOT / "build")

DRAWING = r"""#include <orvandel/core/glut.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>

struct Early {
    Early() { std::printf("static initializer\n"); }
} early;

void display()
{
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glutSwapBuffers();
}

int main(int argc, char** argv)
{
    std::atexit([] { std::printf("atexit\n"); });
    for (int i = 0; i < argc; ++i) std::printf("argv[%d]=%s\n", i, argv[i]);
    std::string line;
    std::getline(std::cin, line);
    std::printf("stdin: %s\n", line.c_str());
    try {  // unwound through the shared object as through the program
        throw std::runtime_error("thrown and caught");
    } catch (const std::exception& error) {
        std::printf("%s\n", error.what());
    }
    std::fflush(stdout);
    if (argc > 1 && std::strcmp(argv[1], "crash") == 0) std::abort();
    if (argc > 1 && std::strcmp(argv[1], "window") == 0) {
        glutInit(&argc, argv);
        glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
        glutInitWindowSize(80, 60);
        glutCreateWindow("warm drawing");
        glutDisplayFunc(display);
        glutMainLoop();
    }
    return argc > 1 ? std::atoi(argv[1]) : 0;
}
"""

# Starts the program given plainly or warm, on the display in the environment, with the
# recorder preloaded; "window" waits for its first frame and then stops it. Tells how it ended,
# and as what it was started, on stderr.
DRIVER = r"""
import os, socket, sys
from pathlib import Path
sys.path.insert(0, sys.argv[1])
from run import warm
how, launcher, build_dir, shared, recorder, *command = sys.argv[2:]
env = dict(os.environ, LD_PRELOAD=recorder)
starter = warm.Starter(lambda: Path(launcher), lambda: None)
assert starter.ready(Path(build_dir))
fds = {}
if "window" in command:
    ours, theirs = socket.socketpair()
    fds["ORVANDEL_FIRST_SWAP_FD"] = theirs.fileno()
program = starter.start(Path(shared) if how == "warm" else None)(command, env, None, fds)
if fds:
    theirs.close()
    ours.settimeout(60)
    print("first frame told" if ours.recv(1) else "no frame", file=sys.stderr)
    program.terminate()
print(f"{type(program).__name__} ended {program.wait(60)}", file=sys.stderr)
starter.close()
"""


@pytest.fixture(scope="module")
def built(tmp_path_factory):
    """The drawing built as a program and as a shared object, and the launcher."""
    source = tmp_path_factory.mktemp("warm") / "warm_drawing.cpp"
    source.write_text(DRAWING)
    work = BUILD_DIR / "one-file" / source.stem
    shutil.rmtree(work, ignore_errors=True)
    program = build.drawing(ROOT, BUILD_DIR, source, source.name, say=False)
    build.drawing(ROOT, BUILD_DIR, source, source.name, say=False, shared=True)
    launcher = warm.build_launcher(ROOT, BUILD_DIR)
    assert launcher is not None, (BUILD_DIR / warm.LAUNCHER_LOG).read_text()
    yield program, warm.shared_object(work), launcher
    shutil.rmtree(work, ignore_errors=True)


def run(how, built, recorder_dir, display, args):
    program, shared, launcher = built
    return subprocess.run(
        [sys.executable, "-c", DRIVER, str(SCRIPTS), how, str(launcher), str(BUILD_DIR),
         str(shared), str(recorder_dir / "libframe_capture.so"), str(program), *args],
        input="a line typed\n", stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
        env=display.env(), timeout=120)


@needs_x
@pytest.mark.parametrize("args, ended", [
    ([], "ended 0"),
    (["3", "an argument"], "ended 3"),
    (["crash"], f"ended {-signal.SIGABRT}"),
    (["window"], f"ended {-signal.SIGTERM}"),
], ids=["exit 0", "exit 3 with arguments", "crash", "first frame"])
def test_a_warm_start_is_the_program_s_own_start(built, recorder_dir, display, args, ended):
    plain = run("plain", built, recorder_dir, display, args)
    warm_run = run("warm", built, recorder_dir, display, args)
    told = "first frame told\n" if args == ["window"] else ""
    assert plain.stderr == f"{told}Popen {ended}\n"
    assert warm_run.stderr == f"{told}WarmProcess {ended}\n"
    # The same output, the program's own path as argv[0], the line from the terminal's stdin.
    assert warm_run.stdout == plain.stdout
    assert plain.stdout.startswith(f"static initializer\nargv[0]={built[0]}\n")
    assert "stdin: a line typed\nthrown and caught\n" in plain.stdout
    for number, arg in enumerate(args, 1):
        assert f"argv[{number}]={arg}\n" in plain.stdout
    assert plain.stdout.endswith("atexit\n") == (args[:1] not in (["crash"], ["window"]))


def test_without_a_launcher_a_program_starts_as_it_always_did(built, tmp_path):
    program, shared, _ = built
    out = tmp_path / "out.txt"
    rebuilt = []

    # A launcher that cannot be built: no build is made for it.
    starter = warm.Starter(lambda: None, lambda: rebuilt.append(True))
    assert not starter.ready(BUILD_DIR)

    # One that ends at its start, after a build made for it: the program is built and started.
    starter = warm.Starter(lambda: Path("/bin/false"), lambda: rebuilt.append(True))
    assert starter.ready(BUILD_DIR)
    with out.open("w") as stdout, open(os.devnull) as stdin:
        os_stdout, os_stdin = os.dup(1), os.dup(0)
        os.dup2(stdout.fileno(), 1)
        os.dup2(stdin.fileno(), 0)
        try:
            started = starter.start(shared)([str(program), "4"], dict(os.environ), None, {})
            status = started.wait(60)
        finally:
            os.dup2(os_stdout, 1)
            os.dup2(os_stdin, 0)
            os.close(os_stdout)
            os.close(os_stdin)
    assert isinstance(started, subprocess.Popen) and status == 4
    assert rebuilt == [True]
    assert "argv[1]=4\n" in out.read_text()
    assert not starter.ready(BUILD_DIR)  # and plain starts from then on


@contextlib.contextmanager
def built_then_saved(tmp_path, name, text):
    """The drawing built as its program, then saved as text, not built again yet: its source,
    its tree and its program; the tree removed after."""
    source = tmp_path / f"{name}.cpp"
    source.write_text(DRAWING)
    work = BUILD_DIR / "one-file" / source.stem
    shutil.rmtree(work, ignore_errors=True)
    try:
        program = build.drawing(ROOT, BUILD_DIR, source, source.name, say=False)
        time.sleep(0.01)  # a save that the files' times tell from the build
        source.write_text(text)
        yield source, work, program
    finally:
        shutil.rmtree(work, ignore_errors=True)


def test_a_shared_build_leaves_the_program_to_the_next_plain_build(tmp_path):
    with built_then_saved(tmp_path, "shared_drawing",
                          DRAWING.replace("atexit\\n", "at exit\\n")) as (source, work, program):
        plain_bytes = program.read_bytes()
        build.drawing(ROOT, BUILD_DIR, source, source.name, say=False, shared=True)
        shared = warm.shared_object(work)
        assert shared.is_file() and b"at exit" in shared.read_bytes()
        assert program.read_bytes() == plain_bytes  # the program is not the build's yet

        assert build.drawing(ROOT, BUILD_DIR, source, source.name, say=False) == program
        assert b"at exit" in program.read_bytes()
        log = (BUILD_DIR / "one-file" / f"{source.stem}.log").read_text()
        assert "up to date" not in log and "-fPIC" not in log  # the program's own compile


def test_a_shared_build_without_main_fails_as_the_program_s_would(tmp_path):
    with built_then_saved(tmp_path, "failing_drawing",
                          DRAWING.replace("int main(int argc", "int not_main(int argc")) \
            as (source, work, _):
        with pytest.raises(Failure) as shared_failure:
            build.drawing(ROOT, BUILD_DIR, source, source.name, say=False, shared=True)
        with pytest.raises(Failure) as plain_failure:
            build.drawing(ROOT, BUILD_DIR, source, source.name, say=False)
        assert shared_failure.value.told("view") == plain_failure.value.told("view")
        assert not warm.shared_object(work).exists()


def test_an_undefined_reference_is_told_at_the_start_as_the_program_s_link_tells_it(tmp_path):
    """The shared object is linked without the C++ runtime, so its link leaves names undefined;
    before a start the launcher is asked for them, and one that nothing defines is told by the
    program's own link, with no program started."""
    with built_then_saved(tmp_path, "failing_drawing", DRAWING.replace(
            "std::atexit(", "void never_defined(); never_defined(); std::atexit(")) \
            as (source, work, _):
        launcher = warm.build_launcher(ROOT, BUILD_DIR)  # in the tree the build configured
        assert launcher is not None
        build.drawing(ROOT, BUILD_DIR, source, source.name, say=False, shared=True)
        shared = warm.shared_object(work)
        left = warm.undefined(shared)
        assert "_Z13never_definedv" in left
        starter = warm.Starter(lambda: launcher, lambda: build.drawing(
            ROOT, BUILD_DIR, source, source.name, say=False))
        assert starter.ready(BUILD_DIR)
        try:
            assert starter.launched(dict(os.environ)).missing(left) == ["_Z13never_definedv"]
            with pytest.raises(Failure) as at_start:
                starter.start(shared)([str(work / source.stem)], dict(os.environ), None, {})
        finally:
            starter.close()
        with pytest.raises(Failure) as plain_failure:
            build.drawing(ROOT, BUILD_DIR, source, source.name, say=False)
        assert at_start.value.told("view") == plain_failure.value.told("view")
        assert "undefined reference to `never_defined()'" in at_start.value.told("view")


def processes_of(pid):
    """The pids of pid's children and theirs, as /proc tells them, living ones only."""
    found = []
    for entry in Path("/proc").iterdir():
        try:
            fields = (entry / "stat").read_text().rsplit(")", 1)[1].split()
        except (OSError, IndexError):
            continue
        if fields[0] != "Z" and int(fields[1]) == pid:
            found += [int(entry.name), *processes_of(int(entry.name))]
    return found


def comm(pid):
    try:
        return Path(f"/proc/{pid}/comm").read_text().strip()
    except OSError:
        return None


def alive(pid):
    try:
        return Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


@needs_x
@pytest.mark.parametrize("end", ["Ctrl-C", "kill"])
def test_the_loop_starts_its_builds_warm_and_leaves_nothing_behind(tmp_path, display, end):
    env = dict(os.environ, BUILD_DIR=str(BUILD_DIR), DISPLAY=display.name)
    session = start(tmp_path, [], env, (1, 0, 0))
    try:
        first = wait_for(lambda: window_titled(display.name, "live drawing"))
        session.save(session.header, colour_header((0, 1, 0)))
        wait_for(lambda: (lambda w: w if w and w != first else None)(
            window_titled(display.name, "live drawing")))
        loop = next(pid for pid in [session.process.pid, *processes_of(session.process.pid)]
                    if comm(pid).startswith("python"))
        launcher = next(pid for pid in processes_of(loop) if comm(pid) == warm.LAUNCHER)
        drawings = [pid for pid in processes_of(launcher) if comm(pid) == "live_drawing"]
        assert len(drawings) == 1, "the new build is not the launcher's"
        time.sleep(0.5)
        assert near(pixel(window_titled(display.name, "live drawing"), display.name), (0, 255, 0))

        if end == "Ctrl-C":
            assert session.interrupt() == 130
        else:
            os.kill(loop, signal.SIGKILL)
        wait_for(lambda: not alive(launcher) and not alive(drawings[0]), seconds=20)
        wait_for(lambda: window_titled(display.name, "live drawing") is None, seconds=20)
    finally:
        session.close()


def near(got, want):
    return all(abs(a - b) <= 2 for a, b in zip(got, want))


def wait_for(test, seconds=150):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = test()
        if value:
            return value
        time.sleep(0.05)
    raise AssertionError(f"not so within {seconds} s")


@needs_x
def test_without_a_display_the_loop_keeps_one_virtual_display_and_its_launcher(tmp_path):
    env = dict(os.environ, BUILD_DIR=str(BUILD_DIR), SCREENSHOT=str(tmp_path / "live.png"))
    env.pop("DISPLAY", None)
    session = start(tmp_path, [], env, (1, 0, 0))
    saved = r"saved its first frame to"
    try:
        session.wait_for(saved)
        loop = session.process.pid  # scripts/view execs the loop's python
        kept = None
        for number, rgb in enumerate(((0, 1, 0), (0, 0, 1)), 2):
            session.save(session.header, colour_header(rgb))
            session.wait_for(saved, number)
            assert near(pixel(str(tmp_path / "live.png")), tuple(255 * c for c in rgb))
            servers = [pid for pid in processes_of(loop) if comm(pid) == "Xvfb"]
            launchers = [pid for pid in processes_of(loop) if comm(pid) == warm.LAUNCHER]
            assert len(servers) == 1 and len(launchers) == 1
            assert kept in (None, (servers, launchers))
            kept = servers, launchers
        assert session.interrupt() == 130
        wait_for(lambda: not any(alive(pid) for pid in kept[0] + kept[1]), seconds=20)
    finally:
        session.close()

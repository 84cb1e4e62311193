"""A drawing built before is built again with the compile and the link its tree recorded, into the
same program as CMake's own build gives, and not at all when nothing changed; CMake's build (and
configure) comes back where the tree needs it, and the library is built again where one of its
files changed. Against the library of the build tree (BUILD_DIR, or build/)."""
import os
import re
import shutil
import subprocess
import time
from pathlib import Path

import pytest

from conftest import needs_x
from live_session import pixel
from run import build, depends, recorded
from run.failure import Failure
from run.settings import ROOT
from run.xwindows import window_titled

DRAWING = """#include <orvandel/core/glut.h>
INCLUDE
void display()
{
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    DRAW
    glutSwapBuffers();
}

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutInitWindowSize(100, 100);
    glutCreateWindow("rebuilt drawing");
    glutDisplayFunc(display);
    glutMainLoop();
}
"""
PLAIN = DRAWING.replace("INCLUDE\n", "").replace("    DRAW\n", "")
# The library's draw.h newly included: a red square over the middle of the blue window.
WITH_DRAW = (DRAWING.replace("INCLUDE", "#include <orvandel/draw/draw.h>")
             .replace("DRAW", "fillRectangle(-0.5f, 0.5f, 0.5f, -0.5f, makeColor(1, 0, 0));"))
MAKE_WORDS = re.compile(r"^(\[ *\d+%\]|-- |g?make|Building CXX|Linking CXX)", re.MULTILINE)


@pytest.fixture
def tree(tmp_path, capsys):
    """The build folder, a drawing in a folder of its own (whose name has a space, which CMake's
    name of the object does not keep), its tree and its log; the tree is removed after."""
    build_dir = Path(os.environ.get("BUILD_DIR") or ROOT / "build")
    (tmp_path / "my work").mkdir()
    source = tmp_path / "my work" / "rebuilt_drawing.cpp"
    source.write_text(PLAIN)
    work = build_dir / "one-file" / source.stem
    shutil.rmtree(work, ignore_errors=True)
    yield build_dir, source, work, build_dir / "one-file" / f"{source.stem}.log"
    shutil.rmtree(work, ignore_errors=True)
    capsys.readouterr()


def built(build_dir, source, settings=()):
    return build.drawing(ROOT, build_dir, source, source.name, settings)


def save(path, text):
    """A save that an mtime can tell from the build before it, however coarse the clock."""
    time.sleep(0.01)
    path.write_text(text)


def test_a_rebuild_is_the_recorded_compile_and_link_and_makes_cmake_s_own_program(tree):
    build_dir, source, work, log = tree
    program = built(build_dir, source)
    assert MAKE_WORDS.search(log.read_text())  # the first build is CMake's

    save(source, WITH_DRAW)
    assert built(build_dir, source) == program
    fast = log.read_text()
    assert not MAKE_WORDS.search(fast)
    assert re.search(r"^\$ cd .* -c .*rebuilt_drawing\.cpp'?$", fast, re.MULTILINE)
    fast_program = program.read_bytes()
    # The watch follows the headers the compile's dependency file lists.
    assert source in depends.rule_files(build.drawing_depfile(build_dir, source).read_text())

    # CMake's build of the same file (the program gone, the tree builds it itself) is the same
    # program, byte for byte.
    program.unlink()
    save(source, WITH_DRAW)
    built(build_dir, source)
    assert MAKE_WORDS.search(log.read_text())
    assert program.read_bytes() == fast_program


def test_nothing_is_built_when_nothing_changed(tree):
    build_dir, source, work, log = tree
    program = built(build_dir, source)
    made = program.stat().st_mtime_ns
    assert built(build_dir, source) == program
    assert program.stat().st_mtime_ns == made
    assert log.read_text().endswith("is up to date: nothing it was built from changed since; "
                                    "nothing built\n")


@needs_x
def test_a_header_of_the_library_newly_included_builds_a_working_drawing(tree, display):
    build_dir, source, work, log = tree
    built(build_dir, source)
    save(source, WITH_DRAW)
    program = built(build_dir, source)
    program_run = subprocess.Popen([str(program)], env=dict(os.environ, DISPLAY=display.name))
    try:
        deadline = time.monotonic() + 20
        while not (window := window_titled(display.name, "rebuilt drawing")):
            assert time.monotonic() < deadline, "the drawing opened no window"
            time.sleep(0.05)
        time.sleep(0.3)
        # Red in the middle, from the library's fillRectangle; blue at the edge.
        assert pixel(window, display.name, 50, 50) == (255, 0, 0)
        assert pixel(window, display.name, 5, 5) == (0, 0, 255)
    finally:
        program_run.kill()
        program_run.wait()


# What makes the tree configure again: an option of the build changed, a file its configure read
# changed (its own cache here, as an edit of a CMake file would).
AGAIN = [("an option", lambda work: None, ("-DCMAKE_CXX_FLAGS=-DREBUILT_FLAG",)),
         ("a CMake file", lambda work: os.utime(work / "CMakeCache.txt"), ())]


@pytest.mark.parametrize("what, change, settings", AGAIN, ids=[case[0] for case in AGAIN])
def test_a_tree_whose_configure_changed_is_configured_again(tree, what, change, settings):
    build_dir, source, work, log = tree
    built(build_dir, source)
    time.sleep(0.01)
    change(work)
    save(source, WITH_DRAW)
    program = built(build_dir, source, settings)
    assert "-- Generating done" in log.read_text(), what
    assert program.is_file()
    if settings:
        assert "-DREBUILT_FLAG" in (work / recorded.DATABASE).read_text()


def test_a_changed_library_file_builds_the_library_and_links_the_drawing_again(tree):
    build_dir, source, work, log = tree
    program = built(build_dir, source)
    made = program.stat().st_mtime_ns
    library = next(path for path in recorded.read(
        work, work / "CMakeFiles" / "drawing.dir", source).libraries() if "draw" in path.name)
    time.sleep(0.01)
    os.utime(ROOT / "draw" / "shapes.cpp")  # a library source saved
    assert built(build_dir, source) == program
    assert "shapes.cpp.o" in (build_dir / build.LIBRARY_LOG).read_text()
    assert library.stat().st_mtime_ns > made
    assert program.stat().st_mtime_ns > library.stat().st_mtime_ns


def test_a_mistake_in_a_rebuild_names_the_file_and_line_and_leaves_the_program(tree):
    build_dir, source, work, log = tree
    program = built(build_dir, source)
    save(source, PLAIN.replace("glutSwapBuffers();", "glutSwapBuffers()"))
    with pytest.raises(Failure) as caught:
        built(build_dir, source)
    told = caught.value.told("view")
    assert re.search(r"rebuilt_drawing\.cpp:6:\d+: error", told)
    assert told.splitlines()[-1] == (f"view: rebuilt_drawing.cpp did not build; the whole log is "
                                     f"in {log}")
    assert not MAKE_WORDS.search(told) and "$ cd" not in told
    assert program.is_file()
    # Fixed, it builds again, though the program is newer than the file's mistake.
    save(source, PLAIN)
    assert built(build_dir, source) == program

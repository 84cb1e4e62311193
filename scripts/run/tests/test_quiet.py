"""What `scripts/view DRAWING.cpp` says of its build: one line while it builds and, where the build
fails, the compiler's messages and where the whole log is, none of CMake's or make's own lines
nor the commands run; --verbose shows them all. Warnings in the drawing are shown when it builds.
The first build (CMake's) and a rebuild (the recorded commands) alike, against the library of the
build tree (BUILD_DIR, or build/)."""
import os
import re
import shutil
import subprocess
from pathlib import Path

import pytest

from conftest import SCRIPTS
from run import build
from run.settings import ROOT

BUILD_DIR = Path(os.environ.get("BUILD_DIR") or ROOT / "build")
GOOD = (ROOT / "examples" / "first_drawing.cpp").read_text()
# A semicolon missing at the end of glutSwapBuffers(), which the compiler tells at its line.
BROKEN = GOOD.replace("glutSwapBuffers();", "glutSwapBuffers()")
BROKEN_LINE = GOOD.splitlines().index("    glutSwapBuffers();") + 1
# Any line of CMake's, make's, or of the commands the build ran.
NOISE = re.compile(r"^(\[ *\d+%\]|-- |g?make|Building CXX|Linking CXX|Scanning|Built target|"
                   r"Consolidate|\$ |/usr/bin/c\+\+ )", re.MULTILINE)


@pytest.fixture
def drawing(tmp_path):
    source = tmp_path / "quiet_drawing.cpp"
    work = BUILD_DIR / "one-file" / source.stem
    shutil.rmtree(work, ignore_errors=True)
    yield source, work
    shutil.rmtree(work, ignore_errors=True)


def view(source, *options):
    env = dict(os.environ, BUILD_DIR=str(BUILD_DIR))
    env.pop("DISPLAY", None)
    return subprocess.run(["bash", str(SCRIPTS / "view"), *options, str(source)], env=env,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, timeout=600)


@pytest.mark.parametrize("first", [True, False], ids=["first build", "rebuild"])
def test_a_failed_build_tells_the_compiler_s_messages_alone(drawing, first):
    source, work = drawing
    if not first:
        source.write_text(GOOD)
        build.drawing(ROOT, BUILD_DIR, source, str(source))
    source.write_text(BROKEN)
    quiet = view(source)
    assert quiet.returncode == 1
    assert quiet.stdout == f"Building {source}...\n"
    assert re.search(rf"^{re.escape(str(source))}:{BROKEN_LINE}:\d+: error: ", quiet.stderr,
                     re.MULTILINE)
    log = BUILD_DIR / "one-file" / "quiet_drawing.log"
    assert quiet.stderr.splitlines()[-1] == (f"view: {source} did not build; the whole log is in "
                                             f"{log}")
    assert not NOISE.search(quiet.stderr), quiet.stderr
    assert NOISE.search(log.read_text())  # the log keeps it all

    verbose = view(source, "--verbose")
    assert verbose.returncode == 1
    said = re.findall(NOISE, verbose.stderr)
    assert said, verbose.stderr
    if first:  # configured in the first run: make's build again
        assert "Building CXX object" in verbose.stderr
    else:
        assert re.search(r"^\$ cd .* -c " + re.escape(str(source)), verbose.stderr, re.MULTILINE)
    assert f"{source}:{BROKEN_LINE}:" in verbose.stderr


@pytest.mark.parametrize("first", [True, False], ids=["first build", "rebuild"])
def test_a_warning_in_the_drawing_is_shown_when_it_builds(drawing, capfd, first):
    source, work = drawing
    if not first:
        source.write_text(GOOD)
        build.drawing(ROOT, BUILD_DIR, source, str(source))
        capfd.readouterr()
    source.write_text(GOOD.replace("void display()\n{\n", "void display()\n{\n    int unused;\n"))
    build.drawing(ROOT, BUILD_DIR, source, str(source))
    err = capfd.readouterr().err
    assert re.search(rf"{re.escape(str(source))}:\d+:\d+: warning: unused variable", err), err
    assert not NOISE.search(err), err

"""A one-file drawing's build tree as failures leave it: a configure that failed or was cut
short, or a Makefile deleted, is configured again; a failure whose log is all make's own words
shows them. Against the library of the build tree (BUILD_DIR, or build/)."""
import os
import shutil
from pathlib import Path

import pytest

from run import build
from run.failure import Failure
from run.settings import ROOT


@pytest.fixture
def drawing(tmp_path):
    build_dir = Path(os.environ.get("BUILD_DIR") or ROOT / "build")
    build.library(ROOT, build_dir)
    source = tmp_path / "half_configured.cpp"
    shutil.copy(ROOT / "examples" / "first_drawing.cpp", source)
    work = build_dir / "one-file" / source.stem
    shutil.rmtree(work, ignore_errors=True)
    yield build_dir, source, work
    shutil.rmtree(work, ignore_errors=True)


def test_a_tree_a_configure_left_behind_is_configured_again(drawing, capsys):
    build_dir, source, work = drawing
    # CMake refuses a drawing by a relative path: a first configure that fails.
    with pytest.raises(Failure) as caught:
        build.drawing(ROOT, build_dir, source, "half_configured.cpp",
                      settings=("-DORVANDEL_DRAWING=relative.cpp",))
    told = caught.value.told("view").splitlines()
    assert any("ORVANDEL_DRAWING must be the drawing's absolute path" in line for line in told)
    assert told[-1].startswith("view: CMake could not configure the build of half_configured.cpp")
    assert (work / "CMakeCache.txt").is_file()

    program = work / "half_configured"
    assert build.drawing(ROOT, build_dir, source, "half_configured.cpp") == program
    # A Makefile deleted; a configure cut short, which leaves the cache and no mark.
    for lost in ("Makefile", build.CONFIGURED):
        (work / lost).unlink()
        program.unlink()
        assert build.drawing(ROOT, build_dir, source, "half_configured.cpp") == program
        assert program.is_file(), lost
    capsys.readouterr()


def test_a_failure_without_compiler_messages_shows_the_log_s_end(drawing, capsys):
    build_dir, source, work = drawing
    program = build.drawing(ROOT, build_dir, source, "half_configured.cpp")
    # make then has only its own words: the program gone, the tree's own build runs.
    (work / "Makefile").write_text("")
    program.unlink()
    capsys.readouterr()
    with pytest.raises(Failure, match="^half_configured.cpp did not build; the whole log is in "
                                      ".*half_configured.log$") as caught:
        build.drawing(ROOT, build_dir, source, "half_configured.cpp")
    assert "No targets" in caught.value.output

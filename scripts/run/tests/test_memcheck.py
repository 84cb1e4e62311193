"""`scripts/view --memcheck`: an uninitialised value that a drawing passes on told by its line,
and nothing told of a clean drawing or the viewer."""
import os
import subprocess

import pytest

from conftest import SCRIPTS, needs_x

ROOT = SCRIPTS.parent
FIXTURES = SCRIPTS / "run" / "tests" / "fixtures" / "sanitize"


def memcheck(*args):
    env = dict(os.environ, BUILD_DIR=os.environ.get("BUILD_DIR") or str(ROOT / "build"))
    env.pop("DISPLAY", None)
    return subprocess.run(["bash", str(SCRIPTS / "view"), "--memcheck", *args], env=env,
                          cwd=ROOT, text=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=300)


@needs_x
def test_an_uninitialised_colour_is_told_by_its_line():
    fixture = FIXTURES / "uninitialised_colour.cpp"
    line = next(number for number, text in enumerate(fixture.read_text().splitlines(), 1)
                if text.endswith("// fault"))
    run = memcheck(str(fixture.relative_to(ROOT)))
    assert run.returncode != 0, run.stderr
    told = [text for text in run.stderr.splitlines() if text.startswith("scripts/run/tests/")]
    assert told == [f"scripts/run/tests/fixtures/sanitize/uninitialised_colour.cpp:{line}: an "
                    "uninitialised value passed to fillEllipse() decides a branch in it"], \
        run.stderr
    assert "memcheck's whole report is in" in run.stderr


@needs_x
@pytest.mark.parametrize("program, shown_as", [
    (["scripts/run/tests/fixtures/sanitize/clean.cpp"],
     "scripts/run/tests/fixtures/sanitize/clean.cpp"),
    ([], "the viewer"),
])
def test_a_clean_drawing_and_the_viewer_are_told_nothing(program, shown_as):
    run = memcheck(*program)
    assert run.returncode == 0, run.stderr
    assert run.stderr.rstrip().splitlines()[-1].startswith(
        f"view: memcheck saw no uninitialised value used in {shown_as}; its window is saved "
        "to "), run.stderr


def test_without_valgrind_the_command_names_its_package(tmp_path):
    # Every tool of /usr/bin but valgrind: the option must fail at once, naming the package.
    tools = tmp_path / "bin"
    tools.mkdir()
    for tool in os.listdir("/usr/bin"):
        if tool != "valgrind":
            (tools / tool).symlink_to(f"/usr/bin/{tool}")
    env = dict(os.environ, PATH=str(tools), BUILD_DIR=str(tmp_path / "build"))
    env.pop("DISPLAY", None)
    result = subprocess.run(["bash", str(SCRIPTS / "view"), "--memcheck",
                             str(FIXTURES / "clean.cpp")], env=env, cwd=ROOT, text=True,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    assert result.returncode != 0
    assert result.stderr.splitlines()[-1] == (
        "view: --memcheck needs valgrind (package valgrind, the memcheck list of "
        "scripts/packages)"), result.stderr
    assert not (tmp_path / "build").exists()

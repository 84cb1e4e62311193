"""The precompiled header of a drawing's first includes: which lines it takes, that a rebuild
with it says the same and makes the same object as without it, that new includes or a changed
header get a new one, and that a compiler other than GCC gets none. Real g++ and clang++, against
the library of the build tree (BUILD_DIR, or build/)."""
import os
import shutil
import subprocess
import time
import types
from dataclasses import replace
from pathlib import Path

import pytest

from run import build, depends, pch, recorded
from run.failure import Failure
from run.settings import ROOT

GLUT = "#include <orvandel/core/glut.h>"
DRAW = "#include <orvandel/draw/draw.h>"
# The leading run: what starts it, what it passes over and what ends it.
PREFIXES = [
    ("two includes, then code", f"{GLUT}\n{DRAW}\nint x;\n", [GLUT, DRAW]),
    ("comments and blank lines between",
     f"// A drawing\n\n/* by me,\n   today */\n{GLUT}  // GL\r\n\n{DRAW} /* shapes */\nint x;\n",
     [GLUT, DRAW]),
    ("spaces around the hash", "  #  include <cmath>\t\n#include<vector>\n", ["#include <cmath>",
                                                                            "#include <vector>"]),
    ("a quoted include ends it", f'{GLUT}\n#include "mine.h"\n{DRAW}\n', [GLUT]),
    ("a #define ends it", f"#define NDEBUG\n{GLUT}\n", []),
    ("an #if ends it", f"{GLUT}\n#if 1\n{DRAW}\n#endif\n", [GLUT]),
    ("code ends it", f"int x;\n{GLUT}\n", []),
    ("an include by a macro ends it", f"#include HEADER\n{GLUT}\n", []),
    ("a backslash joining the next line ends it", f"{GLUT}\n// note \\\n{DRAW}\n", [GLUT]),
    ("a comment running on from an include ends it", f"{GLUT} /* a\n*/ int x;\n{DRAW}\n", []),
    ("code after a comment of lines before ends it", f"/* a\n*/ {GLUT}\n", []),
    ("a commented include is no include", f"// {DRAW}\n{GLUT}\n", [GLUT]),
    ("a name with a comment's marker ends it", "#include <a//b.h>\n", []),
    ("no includes", "int main() {}\n", []),
]


@pytest.mark.parametrize("text, expected", [case[1:] for case in PREFIXES],
                         ids=[case[0] for case in PREFIXES])
def test_the_header_is_the_drawing_s_leading_run_of_angle_bracket_includes(text, expected):
    assert pch.prefix(text) == expected


HEADER = "pch_test_header.h"  # the test's own header of the installed ones, while it runs
DRAWING = """// A drawing for the precompiled header
#include <orvandel/core/glut.h>
#include <orvandel/draw/draw.h>
INCLUDE
#include "helper.h"

void display()
{
    BODY
    glClear(GL_COLOR_BUFFER_BIT);
    fillEllipse(-0.5f, 0.5f, 0.5f, -0.5f, makeColor(0.8f, 0.8f, 0.5f));
    glutSwapBuffers();
}

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutCreateWindow("pch");
    glutDisplayFunc(display);
    glutMainLoop();
}
"""


def drawing(body="", include=""):
    return DRAWING.replace("BODY", body).replace("INCLUDE", include)


@pytest.fixture
def tree(tmp_path, capfd):
    """The build folder, a drawing with a header of the user's beside it, and its tree, removed
    after (with the test's installed header)."""
    build_dir = Path(os.environ.get("BUILD_DIR") or ROOT / "build")
    source = tmp_path / "precompiled_drawing.cpp"
    source.write_text(drawing())
    (tmp_path / "helper.h").write_text("inline int helper(int x) { int unused; return x; }\n")
    work = build_dir / "one-file" / source.stem
    shutil.rmtree(work, ignore_errors=True)
    yield build_dir, source, work
    shutil.rmtree(work, ignore_errors=True)
    (build_dir / "include" / HEADER).unlink(missing_ok=True)
    capfd.readouterr()


def built(build_dir, source, settings=()):
    return build.drawing(ROOT, build_dir, source, source.name, settings, precompile=True)


def commands_of(work, source):
    return recorded.read(work, work / "CMakeFiles" / "drawing.dir", source)


def save(path, text):
    """A save that an mtime can tell from the build before it, however coarse the clock."""
    time.sleep(0.01)
    path.write_text(text)


def ready(work, source):
    """The plan of the drawing's header once the background build has put it in place."""
    made = pch.plan(commands_of(work, source))
    assert made is not None
    deadline = time.monotonic() + 120
    while not pch.ready(made):
        assert time.monotonic() < deadline, "the precompiled header was never built"
        time.sleep(0.05)
    return made


def log_of(build_dir, source):
    return (build_dir / "one-file" / f"{source.stem}.log").read_text()


def test_a_rebuild_with_the_header_says_the_same_and_makes_the_same_object(tree, capfd):
    build_dir, source, work = tree
    built(build_dir, source)
    made = ready(work, source)
    assert made.text == ("#include <orvandel/core/glut.h>\n#include <orvandel/draw/draw.h>\n")

    # A warning in the drawing and one in the user's header, and an error: as without it.
    broken = drawing("int y = 3.5;\n    fillEllipse(nothere);")
    save(source, broken)
    capfd.readouterr()
    with pytest.raises(Failure) as failed:
        built(build_dir, source)
    assert f"-include {made.header}" in log_of(build_dir, source)
    plain = commands_of(work, source)
    _, plain_log = recorded.run(plain)
    assert failed.value.output.startswith(build.compiler_output(plain_log))
    for where in (f"{source}:9:9: warning: unused variable", f"{source}:10:17: error:",
                  f"{source.parent / 'helper.h'}:1:32: warning: unused variable",
                  f"In file included from {source}:5:"):
        assert where in failed.value.output

    # A good build with it: the object is the plain compile's, byte for byte (-fpch-deps, which
    # the debug information's list of switches shows, on both), and the dependency file still
    # lists the user's header and the library's, as without it.
    save(source, drawing("int y = 3.5;"))
    program = built(build_dir, source)
    assert f"-include {made.header}" in log_of(build_dir, source)
    assert "unused variable" in capfd.readouterr().err
    step = pch.used(plain).compile
    obj = work / step.command[step.command.index("-o") + 1]
    listed = {Path(*p.parts) for p in depends.rule_files(plain.depfile.read_text())}
    watched = depends.user_files(plain.depfile, source, ROOT, build_dir)
    assert source.parent / "helper.h" in watched and made.header not in watched
    assert ROOT / "draw" / "draw.h" in listed
    by_hand = work / "by_hand.o"
    command = [plain.compile.command[0], "-fpch-deps", *plain.compile.command[1:]]
    command[command.index("-o") + 1] = str(by_hand)
    command[command.index("-MF") + 1] = str(work / "by_hand.d")
    subprocess.run(command, cwd=work, check=True, stderr=subprocess.DEVNULL)
    assert obj.read_bytes() == by_hand.read_bytes()
    assert program.is_file()


def test_new_includes_get_a_header_of_their_own_and_a_changed_header_is_not_used(tree):
    build_dir, source, work = tree
    built(build_dir, source)
    first = ready(work, source)

    # An installed header newly included at the top: a new key, built in the background; the
    # save itself compiles without one; the old .gch stays, among the newest kept.
    guarded = "#pragma once\ninline int from_the_test() { return %d; }\n"
    (build_dir / "include" / HEADER).write_text(guarded % 1)
    save(source, drawing(include=f"#include <{HEADER}>"))
    built(build_dir, source)
    assert "-include" not in log_of(build_dir, source)
    second = ready(work, source)
    assert second.header != first.header and HEADER in second.text
    assert first.gch.exists()
    save(source, drawing("int y = 3.5;", include=f"#include <{HEADER}>"))
    built(build_dir, source)
    assert f"-include {second.header}" in log_of(build_dir, source)

    # A header it holds changed: the .gch is out of date and not used until it is built again.
    save(build_dir / "include" / HEADER, guarded % 2)
    assert not pch.ready(second)
    save(source, drawing(include=f"#include <{HEADER}>"))
    built(build_dir, source)
    assert "-include" not in log_of(build_dir, source)
    assert ready(work, source) == second


# Headers whose includes, given twice, would not be the same program as given once, or that the
# compiler has words for, which a compile loading the .gch would not repeat.
NOT_PRECOMPILED = [("no guard", "inline int from_the_test() { return 1; }\n"),
                   ("a #warning", "#pragma once\n#warning from the test\n"),
                   ("a macro counted up", "#ifdef COUNT\n#undef COUNT\n#define COUNT 2\n#else\n"
                                          "#define COUNT 1\n#endif\n")]


@pytest.mark.parametrize("header", [case[1] for case in NOT_PRECOMPILED],
                         ids=[case[0] for case in NOT_PRECOMPILED])
def test_includes_that_would_not_be_the_same_program_get_no_header(tree, header):
    build_dir, source, work = tree
    (build_dir / "include" / HEADER).write_text(header)
    save(source, drawing(include=f"#include <{HEADER}>"))
    build.drawing(ROOT, build_dir, source, source.name)
    made = pch.plan(commands_of(work, source))
    assert HEADER in made.text
    assert not pch.build(made) and not made.gch.exists()
    assert pch.used(commands_of(work, source)) == commands_of(work, source)


def test_a_flag_added_to_the_compile_gets_a_header_built_with_it(tree):
    build_dir, source, work = tree
    built(build_dir, source)
    commands = commands_of(work, source)
    step = commands.compile
    pic = replace(commands, compile=replace(step, command=[step.command[0], "-fPIC",
                                                           *step.command[1:]]))
    plain, with_pic = pch.plan(commands), pch.plan(pic)
    assert with_pic.header != plain.header
    assert with_pic.flags == ("-fPIC", *plain.flags)
    assert not {"-o", "-c", "-MD", "-MF", "-MT", str(source)} & set(plain.flags)


def test_a_compiler_other_than_gcc_gets_no_header(tree):
    build_dir, source, work = tree
    built(build_dir, source, ("-DCMAKE_CXX_COMPILER=clang++",))
    commands = commands_of(work, source)
    assert "clang" in os.path.realpath(commands.compile.command[0])
    assert pch.plan(commands) is None and pch.used(commands) == commands
    save(source, drawing("int y = 3.5;"))
    built(build_dir, source, ("-DCMAKE_CXX_COMPILER=clang++",))
    assert "-include" not in log_of(build_dir, source)
    assert not (work / pch.FOLDER).exists()


def test_only_the_newest_precompiled_headers_are_kept(tmp_path):
    """A new .gch in place, those of other keys beyond the newest pch.KEPT go, with their
    dependency files; headers and other files stay."""
    names = [f"key{number}.h" for number in range(pch.KEPT + 2)]
    for age, name in enumerate(names):
        for path in (tmp_path / name, tmp_path / f"{name}.gch", tmp_path / f"{name}.gch.d"):
            path.write_text("x")
            os.utime(path, ns=(age * 10**9, age * 10**9))
    newest = types.SimpleNamespace(gch=tmp_path / f"{names[-1]}.gch")
    pch.tidy(tmp_path, newest)
    kept = sorted(path.name for path in tmp_path.glob("*.gch"))
    assert kept == sorted(f"{name}.gch" for name in names[-pch.KEPT:])
    assert sorted(path.name for path in tmp_path.glob("*.gch.d")) == [f"{name}.d" for name in kept]
    assert sorted(path.name for path in tmp_path.glob("*.h")) == sorted(names)

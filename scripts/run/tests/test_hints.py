"""The line that names the library header of a name the compiler did not know."""
from pathlib import Path

from run.hints import header_hints

from conftest import write_modules

ROOT = Path(__file__).resolve().parents[3]


def test_gcc_and_clang_words_name_the_header_at_the_first_use(tmp_path):
    write_modules(tmp_path)
    log = ("[ 50%] Building CXX object CMakeFiles/drawing.dir/home/me/d.cpp.o\n"
           "/home/me/d.cpp: In function 'void display()':\n"
           "/home/me/d.cpp:12:21: error: 'makePoint' was not declared in this scope\n"
           "/home/me/d.cpp:13:21: error: \u2018makePoint\u2019 was not declared in this scope\n"
           "/home/me/d.cpp:4:1: error: \u2018Mesh\u2019 does not name a type\n"
           "/home/me/my work/e.cpp:7:5: error: use of undeclared identifier 'loadMesh'\n"
           "/home/me/e.cpp:2:1: error: unknown type name 'SmoothMesh'\n"
           "/home/me/e.cpp:9:3: error: use of undeclared identifier 'sceneStep'\n")
    assert header_hints(log, ROOT, tmp_path).splitlines() == [
        "/home/me/d.cpp:12: makePoint is declared in math/vecmath.h: add "
        "#include <orvandel/math/vecmath.h>",
        "/home/me/d.cpp:4: Mesh is declared in mesh/mesh.h: add #include <orvandel/mesh/mesh.h>",
        "/home/me/my work/e.cpp:7: loadMesh is declared in model/model.h: add "
        "#include <orvandel/model/model.h>",
        "/home/me/e.cpp:2: SmoothMesh is declared in mesh/mesh.h: add "
        "#include <orvandel/mesh/mesh.h>",
        "/home/me/e.cpp:9: sceneStep is declared in scene/scene.h: add "
        "#include <orvandel/scene/scene.h>",
    ]


def test_no_line_for_a_name_no_header_declares_or_another_error(tmp_path):
    write_modules(tmp_path)
    log = ("/home/me/d.cpp:11:5: error: 'fillElipse' was not declared in this scope\n"
           "/home/me/d.cpp:3:10: fatal error: shapes.h: No such file or directory\n"
           "/home/me/d.cpp:14:5: error: 'x' was not declared in this scope\n"
           "/home/me/d.cpp:15:5: error: expected ';' before 'makePoint'\n")
    assert header_hints(log, ROOT, tmp_path) == ""

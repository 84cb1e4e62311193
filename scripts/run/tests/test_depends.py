"""Which files of a build the watch follows: the drawing and the user's own headers, from the
compiler's dependency output, the library's modules being the ones cmake/Modules.cmake lists."""
import subprocess
from pathlib import Path

import pytest

from run.depends import project_folders, user_files
from run.failure import Failure
from run.modules import MODULES_FILE, Module, listed

from conftest import write_modules

ROOT = Path(__file__).resolve().parents[3]


def test_the_modules_as_the_build_lists_them(tmp_path):
    write_modules(tmp_path)
    modules = listed(tmp_path)
    assert Module("core", library=False) in modules
    assert Module("model", library=True) in modules
    assert modules.index(Module("draw", library=True)) < modules.index(Module("mesh", library=True))
    assert next(m for m in modules if m.name == "math").headers == (
        "math/vecmath.h", "math/vector.inl", "math/matrix.inl")


def test_the_drawing_and_its_own_headers_from_the_rule(tmp_path):
    root, build = tmp_path / "project", tmp_path / "project" / "build"
    write_modules(build)
    home = tmp_path / "my work"
    source = home / "drawing.cpp"
    depfile = tmp_path / "drawing.cpp.o.d"
    # The library's headers both ways (model/ among them), a header of the user's own in a folder
    # called like a module, and one elsewhere.
    depfile.write_text(
        f"CMakeFiles/drawing.dir/drawing.cpp.o: \\\n"
        f" {str(source).replace(' ', chr(92) + ' ')} /usr/include/stdc-predef.h \\\n"
        f" {build}/include/orvandel/core/glut.h {root}/core/glut.h \\\n"
        f" {build}/include/orvandel/model/model.h {root}/model/model.h {root}/mesh/mesh.h \\\n"
        f" {str(home).replace(' ', chr(92) + ' ')}/shapes.h /usr/include/GL/gl.h \\\n"
        f" {str(home).replace(' ', chr(92) + ' ')}/model/model.h \\\n"
        f" {tmp_path}/shared/colours.h\n"
        f"{tmp_path}/shared/colours.h:\n")
    assert user_files(depfile, source, root, build) == {
        source, home / "shapes.h", home / "model" / "model.h", tmp_path / "shared" / "colours.h"}


def test_without_a_dependency_file_the_drawing_alone(tmp_path):
    source = tmp_path / "drawing.cpp"
    assert user_files(None, source, tmp_path, tmp_path / "build") == {source}
    assert user_files(tmp_path / "none.d", source, tmp_path, tmp_path / "build") == {source}


@pytest.mark.parametrize("text, says", [
    (None, "the build tree is not configured"),
    ("core header-only\nmodel\n", ":2: not"),
    ("core header-only\nmodel shared\n", ":2: not"),
])
def test_a_missing_or_broken_list_is_named(tmp_path, text, says):
    if text is not None:
        (tmp_path / MODULES_FILE).write_text(text)
    with pytest.raises(Failure) as failure:
        listed(tmp_path)
    assert str(tmp_path / MODULES_FILE) in failure.value.message
    assert says in failure.value.message


def test_the_viewer_watch_follows_every_module_once_the_tree_lists_them(tmp_path):
    _, before = project_folders(tmp_path)
    write_modules(tmp_path)
    _, after = project_folders(tmp_path)
    viewer = {ROOT / "app", ROOT / "web", ROOT / "cmake"}
    assert before == viewer
    assert after >= viewer | {ROOT / "model", ROOT / "core"}

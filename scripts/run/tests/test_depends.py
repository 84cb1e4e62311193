"""Which files of a build the watch follows: the drawing and the user's own headers, from the
compiler's dependency output."""
from pathlib import Path

from run.depends import user_files


def test_the_drawing_and_its_own_headers_from_the_rule(tmp_path):
    root, build = tmp_path / "project", tmp_path / "project" / "build"
    home = tmp_path / "my work"
    source = home / "drawing.cpp"
    depfile = tmp_path / "drawing.cpp.o.d"
    depfile.write_text(
        f"CMakeFiles/drawing.dir/drawing.cpp.o: \\\n"
        f" {str(source).replace(' ', chr(92) + ' ')} /usr/include/stdc-predef.h \\\n"
        f" {build}/include/orvandel/core/glut.h {root}/core/glut.h \\\n"
        f" {str(home).replace(' ', chr(92) + ' ')}/shapes.h /usr/include/GL/gl.h \\\n"
        f" {tmp_path}/shared/colours.h\n"
        f"{tmp_path}/shared/colours.h:\n")
    assert user_files(depfile, source, root, build) == {
        source, home / "shapes.h", tmp_path / "shared" / "colours.h"}


def test_without_a_dependency_file_the_drawing_alone(tmp_path):
    source = tmp_path / "drawing.cpp"
    assert user_files(None, source, tmp_path, tmp_path / "build") == {source}
    assert user_files(tmp_path / "none.d", source, tmp_path, tmp_path / "build") == {source}

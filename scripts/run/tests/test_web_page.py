"""A drawing's page: built in a folder of its own by the recorded commands of its recipe (the
project's own page of that file, else the template), and made the page only once whole."""
import shutil
import subprocess
import tempfile
from pathlib import Path

import pytest

from run import web

# A web build's shape, for the host's cmake: a page of the project's (an example), the template,
# each with its shell and a flag of its own, both linking a library.
PROJECT = """\
cmake_minimum_required(VERSION 3.16)
project(pages C)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
add_library(part STATIC part.c)
add_executable(example examples/example.c)
set_target_properties(example PROPERTIES SUFFIX .html)
target_link_options(example PRIVATE --shell-file ${CMAKE_SOURCE_DIR}/example_shell.html
  --embed-file=model.obj)
target_link_libraries(example PRIVATE part)
add_executable(viewer app.c part.c)
set_target_properties(viewer PROPERTIES SUFFIX .html)
target_link_options(viewer PRIVATE --shell-file ${CMAKE_SOURCE_DIR}/example_shell.html)
add_executable(web_drawing EXCLUDE_FROM_ALL ${CMAKE_BINARY_DIR}/web_drawing.c)
set_source_files_properties(${CMAKE_BINARY_DIR}/web_drawing.c PROPERTIES GENERATED TRUE)
set_target_properties(web_drawing PROPERTIES SUFFIX .html)
target_link_options(web_drawing PRIVATE --shell-file ${CMAKE_SOURCE_DIR}/drawing_shell.html)
target_link_libraries(web_drawing PRIVATE part)
"""


@pytest.fixture(scope="module")
def tree(tmp_path_factory):
    project = tmp_path_factory.mktemp("project")
    (project / "examples").mkdir()
    (project / "CMakeLists.txt").write_text(PROJECT)
    for name in ("part.c", "app.c", "examples/example.c"):
        (project / name).write_text("int main(void) { return 0; }\n")
    (project / "example_shell.html").write_text("<title>Example</title>{{{ SCRIPT }}}")
    (project / "drawing_shell.html").write_text(
        f"<title>{web.TITLE_SLOT}</title>{{{{{{ SCRIPT }}}}}}")
    folder = project / "build-web"
    (folder / web.CODEMODEL_QUERY).parent.mkdir(parents=True)
    (folder / web.CODEMODEL_QUERY).touch()
    subprocess.run(["cmake", "-S", str(project), "-B", str(folder)], check=True,
                   capture_output=True)
    return project, folder


def made_command(project, folder, source):
    page = web.DrawingPage(project, folder, source, source.name)
    page.served_from.mkdir(parents=True, exist_ok=True)
    recipe = web.read_recipe(folder, source)
    return page, recipe, page.command(recipe, page.served_from / "build-x")


def test_an_example_is_built_as_the_projects_own_page(tree):
    project, folder = tree
    source = project / "examples" / "example.c"
    page, recipe, command = made_command(project, folder, source)
    assert recipe.directory == folder and not recipe.own_title
    assert "--embed-file=model.obj" in command
    assert (page.served_from / "shell.html").read_text() == "<title>Example</title>{{{ SCRIPT }}}"
    # The drawing in the target's objects' place, the libraries after it, the output ours.
    assert str(source) in command and not any("objects" in word for word in command)
    library = next(word for word in command if word.endswith("libpart.a"))
    assert command.index(str(source)) < command.index(library)
    assert command[command.index("-o") + 1] == str(page.served_from / "build-x" / "example.html")
    assert command.count("-o") == 1 and "-c" not in command
    assert command[-len(web.LIVE_FLAGS):] == list(web.LIVE_FLAGS)
    assert recipe.needs == ["part"]


@pytest.mark.parametrize("drawing", [
    "elsewhere/example.c",  # an example's name elsewhere is not the example
    "app.c",  # a source of a page of several is no one-file page
])
def test_another_drawing_is_built_by_the_template(tree, tmp_path, drawing):
    project, folder = tree
    source = project / drawing if drawing == "app.c" else tmp_path / drawing
    page, recipe, command = made_command(project, folder, source)
    assert recipe.own_title and "--embed-file=model.obj" not in command
    assert (page.served_from / "shell.html").read_text() == \
        f"<title>{source.stem}</title>{{{{{{ SCRIPT }}}}}}"
    example = made_command(project, folder, project / "examples" / "example.c")[0]
    assert page.served_from != example.served_from


@pytest.mark.parametrize("one, other, same", [
    ("a/my_drawing.cpp", "a/my_drawing.cpp", True),
    ("a/my_drawing.cpp", "b/my_drawing.cpp", False),
    ("a/my_drawing.cpp", "a/other.cpp", False),
])
def test_each_drawing_has_a_folder_of_its_own(tmp_path, one, other, same):
    first = web.drawing_folder(tmp_path, tmp_path / one)
    second = web.drawing_folder(tmp_path, tmp_path / other)
    assert (first == second) == same
    assert first.parent == tmp_path / web.DRAWINGS


def test_a_build_becomes_the_page_once_whole(tmp_path):
    page = web.DrawingPage(tmp_path, tmp_path / "build-web", tmp_path / "my_drawing.cpp", "x")
    page.served_from.mkdir(parents=True)
    made = []
    for number in range(web.KEPT_BUILDS + 3):
        build = Path(tempfile.mkdtemp(prefix=web.BUILD_PREFIX, dir=page.served_from))
        (build / "my_drawing.html").write_text(f"<html><head>\n<title>{number}</title></head>")
        (build / "my_drawing.wasm").write_bytes(b"\0asm")
        page.publish(build)
        made.append(build)
        shown = (page.served_from / "my_drawing.html").read_text()
        assert shown == f'<html><head><base href="{build.name}/">\n<title>{number}</title></head>'
        assert web.shown_build(page.served_from / "my_drawing.html") == build.name
    # The newest and the few before it, which a page may still be loading; no pointer half made.
    kept = made[-(web.KEPT_BUILDS + 1):]
    assert sorted(path.name for path in page.served_from.iterdir()) == sorted(
        ["my_drawing.html"] + [build.name for build in kept])
    assert page.served() == {"my_drawing.html"} | {f"{build.name}/my_drawing{suffix}"
                                                   for build in kept
                                                   for suffix in (".js", ".wasm", ".data")}


@pytest.mark.parametrize("folder_name", ["my drawings", "me@home"])
def test_a_drawing_s_assets_are_preloaded_by_the_template_alone(tree, tmp_path, folder_name):
    project, folder = tree
    source = tmp_path / folder_name / "drawing.c"
    (source.parent / "assets").mkdir(parents=True)
    command = made_command(project, folder, source)[2]
    preloads = [command[i + 1] for i, word in enumerate(command) if word == "--preload-file"]
    escaped = str(source.parent / "assets").replace("@", "@@")
    assert preloads == [f"{escaped}@assets"]
    # Before the output, which em++ reads last.
    assert command.index("--preload-file") < command.index("-o")
    # None without the folder, and none added to a project's page, which preloads its own.
    assert web.asset_flags(tmp_path / "drawing.c") == []
    (project / "examples" / "assets").mkdir(exist_ok=True)
    assert "--preload-file" not in made_command(project, folder, project / "examples" /
                                                "example.c")[2]


def test_em_reads_the_preload_words_of_a_folder_with_a_space_and_an_at(tmp_path):
    # scripts/test installs the web list before these tests run.
    assert shutil.which("emcc") and shutil.which("node"), \
        "this test needs emcc and node: install the Debian packages emscripten and nodejs"
    source = tmp_path / "a b@c" / "drawing.c"
    (source.parent / "assets" / "sub").mkdir(parents=True)
    (source.parent / "assets" / "sub" / "note.txt").write_text("preloaded\n")
    source.write_text('#include <stdio.h>\nint main(void) { char line[32] = "";\n'
                      '  FILE* f = fopen("assets/sub/note.txt", "r");\n'
                      '  if (f) fgets(line, sizeof line, f);\n  printf("[%s]\\n", line); }\n')
    page = tmp_path / "out" / "drawing.js"
    page.parent.mkdir()
    subprocess.run(["emcc", str(source), *web.asset_flags(source), "-o", str(page)],
                   check=True, capture_output=True)
    # Node's own fetch would take the page's files for URLs; its file system reads them.
    run = subprocess.run(["node", "--no-experimental-fetch", page.name], cwd=page.parent,
                         capture_output=True, text=True)
    assert run.stdout == "[preloaded\n]\n", run.stderr

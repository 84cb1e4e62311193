"""--web: the viewer, or one drawing, built as a page with Emscripten against the project's web
build (build-web/ or $WEB_BUILD_DIR) and served; with --watch built again on every save, each
good build reloading the open pages.

The viewer's page is the web build's own target, built there by CMake. A drawing's page is built
in a folder of its own, build-web/drawings/<name>-<hash of its path>/, by one em++ command: the
compile and link lines that the web build recorded for the drawing's recipe (the project's own
page of that file, for one of the examples, else the template target web_drawing), run on the
drawing against the library files already built. Each build writes its files into a new folder
there, and the page's .html, a small copy of the build's that names its folder, is renamed into
place once the build is whole: a page never loads half of one build or parts of two."""
from __future__ import annotations

import hashlib
import html
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
from dataclasses import dataclass
from functools import lru_cache
from pathlib import Path

from . import build
from .failure import Failure
from .hints import header_hints

VIEWER_PAGE = "orvandel"
# What Emscripten writes for a page NAME.html beside it: its code, its module and, where files
# are preloaded, their data.
PAGE_FILES = (".html", ".js", ".wasm", ".data")
# CMake's file API: a query left in the build tree is answered there at each configure, with
# every target, its sources and the files it makes.
FILE_API = Path(".cmake", "api", "v1")
CODEMODEL_QUERY = FILE_API / "query" / "codemodel-v2"
# The web build's target whose recorded commands a one-file drawing's page is built with, and
# the word its page's title leaves for the drawing's name (web/Web.cmake).
RECIPE_TARGET = "web_drawing"
TITLE_SLOT = "@DRAWING@"
DRAWINGS = "drawings"
# The page path's own flags, after the recipe's: the link at -O1 skips wasm-opt's passes and the
# JavaScript minifier, most of a -O3 link's time; the page loses a smaller .js and a faster
# drawing's code (the library stays -O3), and keeps -O1's lack of runtime assertions.
LIVE_FLAGS = ("-O1",)
# The folder beside a drawing whose files it opens by a relative path, preloaded under the same
# name (as orvandel_web_data in web/Web.cmake does for the web build's pages).
ASSETS = "assets"
# A page's builds kept besides the newest: a page still loading one of them finishes it.
KEPT_BUILDS = 3
BUILD_PREFIX = "build-"
# em++ ends a failed compile with the whole clang command that failed: no message of the user's.
TOOL_COMMAND = re.compile(r"^em(?:cc|\+\+): error: '.*' failed \(returned -?\d+\)\n?", re.MULTILINE)


def check_tools() -> None:
    missing = [f"{tool} (package emscripten)" for tool in ("emcmake", "em++")
               if not shutil.which(tool)]
    if missing:
        raise Failure(f"--web needs {', '.join(missing)}")


def configure(root: Path, folder: Path, force: bool = False) -> None:
    """The web build tree configured (once: CMake configures it again itself when the project
    changes), with the file API's answer in it."""
    query = folder / CODEMODEL_QUERY
    if not force and (folder / "CMakeCache.txt").is_file() and query.is_file() \
            and list((folder / FILE_API / "reply").glob("index-*.json")):
        return
    query.parent.mkdir(parents=True, exist_ok=True)
    query.touch()
    if (folder / "CMakeCache.txt").is_file():
        command = ["cmake", str(folder)]
    else:
        print(f"view: configuring the web build in {folder}", flush=True)
        command = ["emcmake", "cmake", "-S", str(root), "-B", str(folder),
                   "-DCMAKE_BUILD_TYPE=Release"]
    status, log = build.logged(command)
    if status != 0:
        raise Failure("the web build could not be configured", output=log)


class PageBuild:
    """The viewer's page, the web build's own target, built there (make sees what changed)."""
    source = None

    def __init__(self, root: Path, folder: Path) -> None:
        self.root, self.folder = root, folder
        self.page = VIEWER_PAGE + ".html"
        self.served_from = folder

    def __call__(self) -> str:
        configure(self.root, self.folder)
        status, log = build.logged(["cmake", "--build", str(self.folder), "-j", build.jobs(),
                                    "--target", VIEWER_PAGE])
        if status != 0:
            raise Failure("the viewer did not build for the web",
                          output=build.failed_output(log) + header_hints(log, self.root,
                                                                         self.folder))
        sys.stderr.write(build.compiler_output(log))
        return self.page

    def served(self) -> set[str]:
        """Every page the build makes (the viewer's and the examples'), each with the files
        Emscripten writes beside it."""
        pages = {VIEWER_PAGE} | built_pages(self.folder)
        return {page + suffix for page in pages for suffix in PAGE_FILES}


def drawing_folder(folder: Path, source: Path) -> Path:
    """Where a drawing's page builds: named after the drawing and its whole path, so that two
    drawings of one name never share it."""
    digest = hashlib.sha256(str(source).encode()).hexdigest()[:10]
    return folder / DRAWINGS / f"{source.stem}-{digest}"


@dataclass
class Recipe:
    directory: Path  # where the recorded commands run (their relative paths are from there)
    compile: list[str]  # the compile line without its object and source
    link: list[str]  # the link line without its objects and output
    shell: Path  # the page's shell, which --shell-file names in link
    own_title: bool  # the template's: the drawing's name goes into the title
    needs: list[str]  # the targets (the library) that the link reads


def without(words: list[str], flags: tuple[str, ...]) -> list[str]:
    """words without each of flags and the word after it."""
    kept, skip = [], False
    for word in words:
        if skip:
            skip = False
        elif word in flags:
            skip = True
        else:
            kept.append(word)
    return kept


def read_recipe(folder: Path, source: Path) -> Recipe:
    """The recorded commands of the project's page built from source, or of the template."""
    index = reply_index(folder)
    targets = targets_of(index)
    project = Path(codemodel_of(index)["paths"]["source"])
    # A page of the project's made of this one file (a program of several is no drawing's).
    target = next((made for made in targets.values()
                   if made["name"] != RECIPE_TARGET and is_page(made)
                   and [Path(os.path.normpath(project / entry["path"]))
                        for entry in made.get("sources", ())] == [source]), None)
    own_title = target is None
    if target is None:
        target = targets.get(RECIPE_TARGET)
        if target is None:
            raise Failure(f"the web build in {folder} has no target {RECIPE_TARGET}; configure "
                          f"it again (cmake {folder})")
    name = target["name"]
    directory = folder / target["paths"]["build"]
    target_dir = f"CMakeFiles/{name}.dir/"
    try:
        entries = json.loads((folder / "compile_commands.json").read_text())
        link_line = (directory / target_dir / "link.txt").read_text().splitlines()[0]
    except (OSError, ValueError, IndexError) as error:
        raise Failure(f"the web build in {folder} has no recorded commands for {name} "
                      f"({error})") from None
    compile_line = next((shlex.split(entry["command"]) for entry in entries
                         if target_dir in entry["command"]), None)
    if compile_line is None or "--shell-file" not in link_line:
        raise Failure(f"the web build in {folder} recorded no page of {name}")
    link_words = shlex.split(link_line)
    shell = Path(directory, link_words[link_words.index("--shell-file") + 1])
    # The objects come in a response file of the target's; the libraries' stays.
    link_words = [word for word in without(link_words, ("-o", "--shell-file"))
                  if not (word.startswith("@") and "objects" in word)]
    needs = [dependency["id"].split("::")[0] for dependency in target.get("dependencies", ())]
    return Recipe(directory, without(compile_line, ("-o", "-c")), link_words, shell, own_title,
                  needs)


def asset_flags(source: Path) -> list[str]:
    """em++'s words that preload the folder assets/ beside the drawing as assets/, where the
    drawing opens its files; none without the folder. Each is one word of the command (no shell
    reads it); an @ of the path itself is written @@, Emscripten's rule for the one that
    separates the file from its place in the page."""
    folder = source.parent / ASSETS
    if not folder.is_dir():
        return []
    return ["--preload-file", f"{str(folder).replace('@', '@@')}@{ASSETS}"]


class DrawingPage:
    """A one-file drawing's page, built in the drawing's own folder (served_from) by the
    recipe's commands: at the first build the web tree is configured if it is not, and the
    library built there if it is not up to date; then each build is the one em++ command."""

    def __init__(self, root: Path, folder: Path, source: Path, shown_as: str) -> None:
        self.root, self.folder, self.source, self.shown_as = root, folder, source, shown_as
        self.served_from = drawing_folder(folder, source)
        self.page = source.stem + ".html"
        self.recipe: Recipe | None = None
        self.builds: list[Path] = []  # this run's, oldest first

    def prepare(self) -> Recipe:
        fresh = not (self.folder / "CMakeCache.txt").is_file()
        configure(self.root, self.folder)
        recipe = read_recipe(self.folder, self.source)
        if fresh:
            print(f"view: building the library for the web in {self.folder} (once)", flush=True)
        if recipe.needs:
            status, log = build.logged(["cmake", "--build", str(self.folder), "-j",
                                        build.jobs(), "--target", *recipe.needs])
            if status != 0:
                raise Failure("the library did not build for the web",
                              output=build.failed_output(log))
            # The build configures the tree again where the project changed: its commands anew.
            recipe = read_recipe(self.folder, self.source)
        self.served_from.mkdir(parents=True, exist_ok=True)
        shown = shown_build(self.served_from / self.page)
        for old in self.served_from.glob(BUILD_PREFIX + "*"):
            if old.name != shown:
                shutil.rmtree(old, ignore_errors=True)
        self.recipe = recipe
        return recipe

    def command(self, recipe: Recipe, made: Path, depfile: Path | None = None) -> list[str]:
        """The recipe's compile and link as one command on the drawing, into the folder made,
        the headers it read listed in depfile (the page's own by default)."""
        link = recipe.link
        compiler = link.index(recipe.compile[0])
        depfile = depfile or self.depfile()
        # The template's link was recorded for a source elsewhere: the drawing's own files are
        # added here (a project's page of the file preloads its own).
        assets = asset_flags(self.source) if recipe.own_title else []
        return [*link[:compiler + 1], *recipe.compile[1:], "-MD", "-MF", str(depfile),
                str(self.source), *link[compiler + 1:], *assets,
                "--shell-file", str(self.shell(recipe)), "-o", str(made / self.page),
                *LIVE_FLAGS]

    def __call__(self) -> str:
        """The page's name; a Failure whose output is the compiler's messages where the build
        fails, which leaves the page as it was."""
        recipe = self.recipe or self.prepare()
        made = Path(tempfile.mkdtemp(prefix=BUILD_PREFIX, dir=self.served_from))
        result = subprocess.run(self.command(recipe, made), cwd=recipe.directory, text=True,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        told = TOOL_COMMAND.sub("", result.stdout)
        if result.returncode != 0:
            shutil.rmtree(made, ignore_errors=True)
            raise Failure(f"{self.shown_as} did not build for the web",
                          output=(told or result.stdout)
                          + header_hints(told, self.root, self.folder))
        sys.stderr.write(told)
        self.publish(made)
        return self.page

    def publish(self, made: Path) -> None:
        """The build in made becomes the page's: the page's .html, which names the folder its
        files are fetched from, is renamed over the last one; this run's older builds go, but
        the last few, which a page may still be loading."""
        text = (made / self.page).read_text()
        base = f'<base href="{made.name}/">'
        text, found = HEAD.subn(lambda head: head.group(0) + base, text, count=1)
        if not found:
            text = base + text
        pointer = self.served_from / f".{self.page}.new"
        pointer.write_text(text)
        os.replace(pointer, self.served_from / self.page)
        self.builds.append(made)
        while len(self.builds) > KEPT_BUILDS + 1:
            shutil.rmtree(self.builds.pop(0), ignore_errors=True)

    def shell(self, recipe: Recipe) -> Path:
        """The recipe's shell, with the template's title the drawing's name."""
        text = recipe.shell.read_text()
        if recipe.own_title:
            text = text.replace(TITLE_SLOT, html.escape(self.source.stem))
        shell = self.served_from / "shell.html"
        if not shell.is_file() or shell.read_text() != text:
            shell.write_text(text)
        return shell

    def depfile(self) -> Path:
        return self.served_from / f"{self.source.stem}.d"

    def served(self) -> set[str]:
        """The page, and its builds' files (named by the page as in their folders)."""
        stem = self.source.stem
        return {self.page} | {f"{made.name}/{stem}{suffix}"
                              for made in self.served_from.glob(BUILD_PREFIX + "*")
                              for suffix in PAGE_FILES[1:]}


HEAD = re.compile(r"<head\b[^>]*>", re.IGNORECASE)
BASE = re.compile(r'<base href="([^"/]+)/">')


def shown_build(page: Path) -> str | None:
    """The build folder that the page's .html names."""
    try:
        found = BASE.search(page.read_text(errors="replace"))
    except OSError:
        return None
    return found.group(1) if found else None


def reply_index(folder: Path) -> Path:
    indexes = list((folder / FILE_API / "reply").glob("index-*.json"))
    if not indexes:
        raise Failure(f"the web build in {folder} is not configured")
    return max(indexes)


@lru_cache(maxsize=4)
def codemodel_of(index: Path) -> dict:
    reply = index.parent
    entry = [entry for entry in json.loads(index.read_text())["objects"]
             if entry["kind"] == "codemodel"][0]
    return json.loads((reply / entry["jsonFile"]).read_text())


@lru_cache(maxsize=4)
def targets_of(index: Path) -> dict[str, dict]:
    reply = index.parent
    configuration = codemodel_of(index)["configurations"][0]
    return {target["name"]: json.loads((reply / target["jsonFile"]).read_text())
            for target in configuration["targets"]}


def is_page(made: dict) -> bool:
    return any(artifact["path"].endswith(".html") for artifact in made.get("artifacts", ()))


def built_pages(folder: Path) -> set[str]:
    """The names of the pages at the top of the build tree, as CMake's last answer to the file
    API's query has them; none before the first configure, or while one rewrites the answer."""
    try:
        return pages_in(reply_index(folder))
    except (Failure, ValueError, OSError, LookupError, json.JSONDecodeError):
        return set()


@lru_cache(maxsize=4)
def pages_in(index: Path) -> frozenset[str]:
    """The pages of one answer: each is new (a new index file) at every configure, so the
    targets' files are read once for it."""
    pages = set()
    for made in targets_of(index).values():
        for artifact in made.get("artifacts", ()):
            name = artifact["path"]
            if made["type"] == "EXECUTABLE" and "/" not in name and name.endswith(".html"):
                pages.add(name.removesuffix(".html"))
    return frozenset(pages)

"""Building the viewer, the library and a one-file drawing with CMake."""
from __future__ import annotations

import os
import re
import subprocess
import sys
from pathlib import Path

from . import modules
from .failure import Failure
from .hints import header_hints
from .settings import ROOT

# The compiler's and linker's own words are what is left without these progress lines.
PROGRESS = re.compile(r"^\[ *[0-9]+%\]|^g?make(\[[0-9]+\])?: |^Consolidate compiler generated|"
                      r"^-- |^Re-run")
# A failed build whose log is all progress lines (make's own errors) shows this many of its last.
TAIL_LINES = 20
# What CMake or make cannot take in a source's path: CMake's list separator, quote and escape,
# make's comment, rule and pattern characters, and "|", which breaks the rule of the object; and
# whatever is not printable (a tab, a line break, a byte that is not UTF-8).
UNBUILDABLE = '";\\#:%|'
# Written into a drawing's tree once its configure succeeded, with the drawing's path: a
# configure that failed or was interrupted leaves none, and the next build configures again.
CONFIGURED = "orvandel-configured"
NO_MAIN = re.compile(r"undefined reference to .main'|undefined symbol: _?main$|"
                     r'"_main", referenced from', re.MULTILINE)


def jobs() -> str:
    return str(len(os.sched_getaffinity(0)))


def checked(command: list[str]) -> None:
    """Runs a command with its output shown; its failure is the command's."""
    status = subprocess.call(command)
    if status != 0:
        raise Failure(None, status)


def logged(command: list[str]) -> tuple[int, str]:
    """Runs a command with its output and errors kept together."""
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return result.returncode, result.stdout


def viewer(root: Path, build_dir: Path, settings: tuple[str, ...] = ()) -> Path:
    """Configures and builds the whole project for the viewer, as a user watching it sees;
    settings are more cmake -D options (the sanitizers' flags)."""
    checked(["cmake", "-S", str(root), "-B", str(build_dir), "-DBUILD_TESTING=OFF", *settings])
    checked(["cmake", "--build", str(build_dir), "-j", jobs()])
    return build_dir / "app" / "orvandel"


def library(root: Path, build_dir: Path, settings: tuple[str, ...] = ()) -> None:
    """The library in the build tree as it is configured (for the viewer, if it is not yet; again,
    as it was, if its list of the modules is older than cmake/Modules.cmake)."""
    fresh = not (build_dir / "CMakeCache.txt").is_file()
    listed = build_dir / modules.MODULES_FILE
    if (fresh or not listed.is_file()
            or listed.stat().st_mtime_ns < (root / "cmake" / "Modules.cmake").stat().st_mtime_ns):
        status, log = logged(["cmake", "-S", str(root), "-B", str(build_dir),
                              *(["-DBUILD_TESTING=OFF", *settings] if fresh else [])])
        if status != 0:
            sys.stderr.write(log)
            raise Failure(None)
    targets = [module.name for module in modules.listed(build_dir) if module.library]
    status, log = logged(["cmake", "--build", str(build_dir), "-j", jobs(), "--target", *targets])
    if status != 0:
        sys.stderr.write(log)
        raise Failure("the library did not build")


def recorder(root: Path, build_dir: Path) -> None:
    """The libraries that --record and the vector options preload, in the build tree: the tree
    is configured for them once, and kept as it is configured otherwise."""
    cache = build_dir / "CMakeCache.txt"
    if "ORVANDEL_RECORDER:BOOL=ON" not in (cache.read_text(errors="replace")
                                           if cache.is_file() else ""):
        status, log = logged(["cmake", "-S", str(root), "-B", str(build_dir),
                              "-DORVANDEL_RECORDER=ON"])
        if status != 0:
            sys.stderr.write(log)
            raise Failure("the recorder could not be configured")
    status, log = logged(["cmake", "--build", str(build_dir), "-j", jobs(), "--target",
                          "frame_capture", "vector_capture"])
    if status != 0:
        sys.stderr.write(log)
        raise Failure("the recorder did not build")


def compiler_output(log: str) -> str:
    return "".join(line for line in log.splitlines(keepends=True) if not PROGRESS.match(line))


def failed_output(log: str) -> str:
    """What a failed build shows of its log: the compiler's and linker's words, or where there
    are none (make or CMake failed) the log's last lines, so that a failure never comes bare."""
    told = compiler_output(log)
    if told.strip():
        return told
    return "".join(log.splitlines(keepends=True)[-TAIL_LINES:])


def unbuildable(path: str) -> list[str]:
    """The characters of path that CMake or make cannot build from, each once, in order."""
    found: list[str] = []
    for character in path:
        if (character in UNBUILDABLE or not character.isprintable()) and character not in found:
            found.append(character)
    return found


def configured(work: Path, source: Path) -> bool:
    """Whether the drawing's tree is configured for source, its last configure finished."""
    marker = work / CONFIGURED
    return (marker.is_file() and marker.read_text(errors="replace") == str(source)
            and (work / "CMakeCache.txt").is_file() and (work / "Makefile").is_file())


def drawing(root: Path, build_dir: Path, source: Path, shown_as: str,
            settings: tuple[str, ...] = (), quick: bool = False) -> Path:
    """Builds the drawing at the absolute path source as a project of its own in
    build_dir/one-file/<name>/, which finds the build tree as the package orvandel, and gives the
    program. The log of the last step stays in build_dir/one-file/<name>.log; the compiler's
    messages (warnings too) go to stderr as it gives them. shown_as names the drawing in
    messages. quick, for a rebuild after a change to the drawing or its headers in a tree built
    before, compiles the drawing again and skips CMake's checks of the project and of the
    library files (make's <target>/fast)."""
    name = source.stem
    work = build_dir / "one-file" / name
    log_file = build_dir / "one-file" / f"{name}.log"
    work.mkdir(parents=True, exist_ok=True)
    if not configured(work, source):
        (work / CONFIGURED).unlink(missing_ok=True)
        status, log = logged(["cmake", "-S", str(root / "cmake" / "one_file"), "-B", str(work),
                              f"-Dorvandel_DIR={build_dir}", f"-DORVANDEL_DRAWING={source}",
                              *settings])
        log_file.write_text(log)
        if status != 0:
            raise Failure(f"CMake could not configure the build of {shown_as} in {work}",
                          output=log)
        (work / CONFIGURED).write_text(str(source))
    depfile = drawing_depfile(build_dir, source)
    if quick and (work / "Makefile").is_file() and depfile:
        # The fast target reads no header dependencies; the loop builds only on a change to the
        # drawing or its headers, so the object goes in any case.
        depfile.with_suffix("").unlink(missing_ok=True)
        status, log = logged(["make", "-s", "-C", str(work), "drawing/fast"])
    else:
        status, log = logged(["cmake", "--build", str(work)])
    log_file.write_text(log)
    if status != 0:
        if NO_MAIN.search(log):
            raise Failure(f"{shown_as} has no main function; a drawing is a whole program "
                          "that opens its own window (examples/first_drawing.cpp is one)")
        sys.stderr.write(failed_output(log) + header_hints(log, root, build_dir))
        raise Failure(f"{shown_as} did not build")
    sys.stderr.write(compiler_output(log))
    return work / name


def drawing_depfile(build_dir: Path, source: Path) -> Path | None:
    """The compiler's make-style list of the files the drawing's last compile read, where the
    build tree of build.drawing keeps it."""
    return find_depfile(build_dir / "one-file" / source.stem / "CMakeFiles" / "drawing.dir",
                        source, ROOT / "cmake" / "one_file")


def find_depfile(target_dir: Path, source: Path, project: Path) -> Path | None:
    """The dependency file that the compiler wrote beside the source's object in a CMake
    target's folder, where CMake names the object after the source's path: relative to the
    project for a source inside it, else the whole path (an older drawing of the same name
    elsewhere has a file of its own there)."""
    names = [str(source).lstrip("/")]
    if project in source.parents:
        names.insert(0, str(source.relative_to(project)))
    for name in names:
        depfile = target_dir / f"{name}.o.d"
        if depfile.is_file():
            return depfile
    return None

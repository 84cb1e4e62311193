"""The compile of one source and the link of its program as a CMake build tree recorded them (the
compile database and the target's link.txt), run as they are, without CMake's or make's start-up;
and whether the tree still stands as it was configured. Nothing here knows the compiler: the same
commands serve g++, clang++ or em++, whichever the tree was configured with."""
from __future__ import annotations

import json
import os
import re
import shlex
import subprocess
import sys
from dataclasses import dataclass
from pathlib import Path

from .depends import rule_files

DATABASE = "compile_commands.json"


@dataclass(frozen=True)
class Step:
    command: list[str]
    folder: Path  # where it runs: the paths in it are relative to this


@dataclass(frozen=True)
class Commands:
    """A target of one source: its compile (writing a make-style dependency file) and its link,
    a line of link.txt a step."""
    compile: Step
    link: tuple[Step, ...]
    depfile: Path

    def inputs(self) -> list[Path]:
        """The files the last build read: the source and its headers, as the dependency file
        lists them, and the link's own inputs that are files (the libraries)."""
        named = rule_files(self.depfile.read_text(errors="replace")) if self.depfile.is_file() \
            else []
        return [path if path.is_absolute() else self.compile.folder / path
                for path in named] + self.libraries()

    def libraries(self) -> list[Path]:
        """The link's inputs that are library files, by path."""
        return [Path(arg) if os.path.isabs(arg) else step.folder / arg
                for step in self.link for arg in step.command[1:]
                if not arg.startswith("-") and arg.endswith((".a", ".so"))]


def read(tree: Path, target_dir: Path, source: Path) -> Commands | None:
    """The commands of source in tree's compile database and of the target whose folder (its
    CMakeFiles/<target>.dir) is target_dir; None where the tree has no such record."""
    try:
        entries = json.loads((tree / DATABASE).read_text())
        link_lines = (target_dir / "link.txt").read_text().splitlines()
    except (OSError, ValueError):
        return None
    entry = next((e for e in entries if isinstance(e, dict)
                  and Path(e.get("directory", ""), e.get("file", "")) == source), None)
    if entry is None:
        return None
    folder = Path(entry["directory"])
    command = entry.get("arguments") or shlex.split(entry.get("command", ""))
    if "-o" not in command[:-1]:
        return None
    output = command[command.index("-o") + 1]
    # The dependency file where make's own rule writes it, so that a later build by make reads
    # the same list.
    depfile = folder / f"{output}.d"
    compile_step = Step([command[0], "-MD", "-MT", output, "-MF", str(depfile), *command[1:]],
                        folder)
    # A target's link runs in the folder its CMakeFiles/ sits in.
    link_folder = target_dir.parent.parent
    link = tuple(Step(shlex.split(line), link_folder) for line in link_lines if line.strip())
    return Commands(compile_step, link, depfile) if link else None


def run(commands: Commands, verbose: bool = False) -> tuple[int, str]:
    """Compiles, then links; the status of the first step that failed, and the log: the commands
    run, each on a line of its own beginning with "$ ", and what they said. verbose shows the log
    as it comes."""
    log = ""
    for step in (commands.compile, *commands.link):
        line = f"$ cd {shlex.quote(str(step.folder))} && {shlex.join(step.command)}\n"
        if verbose:
            sys.stderr.write(line)
        result = subprocess.run(step.command, cwd=step.folder, stdout=subprocess.PIPE,
                                stderr=subprocess.STDOUT, text=True, errors="replace")
        if verbose:
            sys.stderr.write(result.stdout)
            sys.stderr.flush()
        log += line + result.stdout
        if result.returncode != 0:
            return result.returncode, log
    return 0, log


def compiler(tree: Path) -> tuple[str, str] | None:
    """The C++ compiler the tree was configured with: its program as the compile database names
    it, and CMake's name of it (GNU, Clang); None where the tree does not say."""
    for found in sorted((tree / "CMakeFiles").glob("*/CMakeCXXCompiler.cmake")):
        try:
            text = found.read_text(errors="replace")
        except OSError:
            continue
        program = re.search(r'^set\(CMAKE_CXX_COMPILER "([^"]*)"\)', text, re.MULTILINE)
        name = re.search(r'^set\(CMAKE_CXX_COMPILER_ID "([^"]*)"\)', text, re.MULTILINE)
        if program and name:
            return program.group(1), name.group(1)
    return None


def newest(paths: list[Path]) -> int | None:
    """The latest change of the files, in ns; None where one of them is missing."""
    latest = 0
    for path in paths:
        try:
            latest = max(latest, path.stat().st_mtime_ns)
        except OSError:
            return None
    return latest


# The list of the files a configure read (CMake's own, the project's, the packages' configs, the
# cache), in the Makefile generator's CMakeFiles/Makefile.cmake.
MAKEFILE_DEPENDS = re.compile(r"set\(CMAKE_MAKEFILE_DEPENDS\n(.*?)\n\s*\)", re.DOTALL)


def configure_inputs(tree: Path) -> list[Path] | None:
    """The files the tree's last configure read; None where it does not say."""
    try:
        text = (tree / "CMakeFiles" / "Makefile.cmake").read_text(errors="replace")
    except OSError:
        return None
    found = MAKEFILE_DEPENDS.search(text)
    if not found:
        return None
    names = re.findall(r'"([^"]*)"', found.group(1))
    return [Path(name) if os.path.isabs(name) else tree / name for name in names]


def configure_stale(tree: Path) -> bool:
    """Whether a file the tree's configure read changed since (make would run CMake again), or
    is gone."""
    inputs = configure_inputs(tree)
    if inputs is None:
        return True
    try:
        generated = (tree / "Makefile").stat().st_mtime_ns
    except OSError:
        return True
    latest = newest(inputs)
    return latest is None or latest > generated

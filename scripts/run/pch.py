"""A precompiled header of a drawing's leading `#include <...>` lines, for the rebuild of a save:
parsing the library's and the system's headers is most of a compile, and GCC can load them parsed
instead. GCC only (the tree's configure names its compiler); any other compiler gets the commands
as they are.

The header holds the drawing's own first includes and nothing else, so that compiling with
`-include` of it is the same program: the drawing's own includes come after it again and are
no-ops under their guards (which the preprocessor checks before the .gch is built). The object
is byte for byte the one without it, bar the debug information's line of the compiler's
switches, where `-fpch-deps` shows: the option that makes the dependency file still list every
header read, the watched user headers among them. The header and its .gch live in the drawing's
tree (pch/), named by a hash of the includes, the compile's flags and its folder; the .gch's own
dependency file says when it is out of date. It is built after a good build, where it is
missing, in the background, and used only once it is in place and up to date: a save never
waits for it."""
from __future__ import annotations

import hashlib
import os
import re
import subprocess
import threading
import time
from dataclasses import dataclass, replace
from pathlib import Path

from .depends import rule_files
from .recorded import Commands, Step, compiler as configured_compiler, newest

FOLDER = "pch"
# A directive of the leading run, once its comments are taken out: an include of a header by
# <name> alone. A name with a quote or a backslash in it stops the run (never worth the doubt).
INCLUDE = re.compile(r"[ \t]*#[ \t]*include[ \t]*(<[^<>\"'\\]+>)[ \t]*")
# Options of the compile that name its output, its source or its dependency file: not the
# header's. The ones that take the next argument, and those that stand alone.
WITH_ARGUMENT = ("-o", "-MF", "-MT", "-MQ")
ALONE = ("-c", "-MD", "-MMD", "-MP")
JOINED = ("-MF", "-MT", "-MQ")  # with the argument in the same word


def uncommented(line: str, in_comment: bool) -> tuple[str, bool]:
    """The line's code, each comment a space, and whether a block comment is still open at its
    end; in_comment, whether one was open at its start."""
    code, at = [], 0
    while at < len(line):
        if in_comment:
            end = line.find("*/", at)
            if end < 0:
                return "".join(code), True
            code.append(" ")
            in_comment, at = False, end + 2
        elif line.startswith("//", at):
            code.append(" ")
            break
        elif line.startswith("/*", at):
            in_comment, at = True, at + 2
        else:
            code.append(line[at])
            at += 1
    return "".join(code), in_comment


def prefix(text: str) -> list[str]:
    """The drawing's leading run of `#include <...>` lines, each as `#include <name>`: from the
    first line, past blank lines and comments, up to the first line that is anything else (a
    #define, #if, a quoted include, code) or that a comment or a backslash joins to the next."""
    found: list[str] = []
    in_comment = False
    for line in text.split("\n"):
        line = line.removesuffix("\r")
        if line.endswith("\\"):
            break
        began_in_comment = in_comment
        code, in_comment = uncommented(line, in_comment)
        if not code.strip():
            continue
        directive = INCLUDE.fullmatch(code)
        # Code after a comment of the lines before, or a comment that runs on from a directive
        # into the next line, is one line for the preprocessor and not this one: stop there.
        if not directive or began_in_comment or in_comment:
            break
        found.append(f"#include {directive.group(1)}")
    return found


def flags_and_source(step: Step) -> tuple[list[str], str] | None:
    """The compile's own flags (its command less the output, the source and the dependency
    file, in order) and its source: what the header is built with. None where the command is not
    one `-c` of one source."""
    command = step.command
    if "-c" not in command[1:-1]:
        return None
    source = command[command.index("-c", 1) + 1]
    flags: list[str] = []
    skip = False
    for arg in command[1:]:
        if skip:
            skip = False
        elif arg in WITH_ARGUMENT:
            skip = True
        elif arg not in ALONE and arg != source and not arg.startswith(JOINED):
            flags.append(arg)
    return flags, source


@dataclass(frozen=True)
class Plan:
    """The precompiled header of one drawing's includes under one compile's flags."""
    header: Path  # <tree>/pch/<key>.h, beside it <key>.h.gch and its dependency file
    text: str
    compiler: str
    flags: tuple[str, ...]
    folder: Path  # where the compile runs

    @property
    def gch(self) -> Path:
        return self.header.with_name(self.header.name + ".gch")

    @property
    def depfile(self) -> Path:
        return self.header.with_name(self.header.name + ".gch.d")


def plan(commands: Commands) -> Plan | None:
    """The precompiled header that the compile of commands would use; None for a compiler that
    is not GCC, or a drawing that does not begin with an include of <...>."""
    step = commands.compile
    compiler = step.command[0]
    parts = flags_and_source(step)
    # GCC's .gch, for the compiler the tree was configured with.
    if parts is None or configured_compiler(step.folder) != (compiler, "GNU"):
        return None
    flags, source = parts
    try:
        # Byte for byte: latin-1 gives every byte a character and writes it back as it was.
        includes = prefix((step.folder / source).read_text(encoding="latin-1"))
    except OSError:
        return None
    if not includes:
        return None
    text = "\n".join(includes) + "\n"
    key = hashlib.sha256("\0".join([text, str(step.folder), compiler, *flags])
                         .encode("latin-1", "replace")).hexdigest()[:20]
    return Plan(step.folder / FOLDER / f"{key}.h", text, compiler, tuple(flags), step.folder)


def compiler_file(compiler: str) -> Path | None:
    """The compiler's program, its links followed, where it is a path."""
    return Path(os.path.realpath(compiler)) if os.sep in compiler else None


def ready(made: Plan) -> bool:
    """Whether the .gch is in place and no file it was built from (its dependency file's, and
    the compiler) changed after its build began. A file's time is the kernel's coarse clock, so
    the header written just before that has the same time: a change within the same tick counts
    as read."""
    try:
        built = made.gch.stat().st_mtime_ns
        listed = rule_files(made.depfile.read_text(errors="replace"))
    except OSError:
        return False
    if not listed:
        return False
    inputs = [path if path.is_absolute() else made.folder / path for path in listed]
    program = compiler_file(made.compiler)
    latest = newest(inputs + ([program] if program else []))
    return latest is not None and latest <= built


def used(commands: Commands) -> Commands:
    """commands, their compile taking the precompiled header first where it is ready; as they
    are otherwise. Should GCC turn the .gch down all the same, it reads the header's text, the
    same includes."""
    made = plan(commands)
    if made is None or not ready(made):
        return commands
    command = commands.compile.command
    # The headers inside the .gch in the dependency file too (GCC 12 fails without one).
    listed = ["-fpch-deps"] if {"-MD", "-MMD"} & set(command) else []
    step = Step([command[0], "-include", str(made.header), *listed, *command[1:]],
                commands.compile.folder)
    return replace(commands, compile=step)


def alive(pid: int) -> bool:
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        return True
    return True


# The .gch files kept in a tree, the newest: a drawing's plain build and its warm start's
# (another flag) each have one, and a change of includes one more; older ones are 11 MB each.
KEPT = 3


def tidy(folder: Path, keep: Plan | None) -> None:
    """Takes out what builds of processes that have ended left half done, and, with keep (just
    built), the .gch files of other keys beyond the newest KEPT. Their headers stay: they are
    small, and a compile begun with one still reads it."""
    built: list[tuple[int, Path]] = []
    for path in folder.iterdir():
        parts = path.name.split(".")
        if path.name.endswith(".tmp") and len(parts) > 2 and parts[-2].isdigit():
            if not alive(int(parts[-2])):
                path.unlink(missing_ok=True)
        elif path.name.endswith(".h.gch"):
            try:
                built.append((path.stat().st_mtime_ns, path))
            except OSError:
                continue
    if keep is None:
        return
    others = sorted((made for made in built if made[1] != keep.gch), reverse=True)
    for _, gch in others[KEPT - 1:]:
        gch.unlink(missing_ok=True)
        Path(f"{gch}.d").unlink(missing_ok=True)


# Between the includes and the same includes again, in the check that the second time is nothing.
SECOND_TIME = "#pragma orvandel_precompiled_includes_again"
MACRO_LINE = re.compile(r"#(define|undef) ([A-Za-z_][A-Za-z0-9_]*)")


def macros_after(lines: list[str], macros: dict[str, str]) -> bool:
    """Replays the #define and #undef lines of the preprocessor's -dD output into macros (each
    name's definition); whether the lines held anything else (tokens, a #pragma)."""
    other = False
    for line in lines:
        named = MACRO_LINE.match(line)
        if named and named.group(1) == "define":
            macros[named.group(2)] = line
        elif named:
            macros.pop(named.group(2), None)
        elif line.strip():
            other = True
    return other


def idempotent(made: Plan) -> bool:
    """Whether the includes given a second time, as the drawing's own lines give them after the
    header, are nothing: no tokens, no #pragma, and the macros as they were (a header without a
    guard, or <assert.h>, which defines assert anew, makes the header not worth its doubt; one
    that defines a macro for a line and takes it out again, as <cmath> does, is nothing)."""
    text = f"{made.text}{SECOND_TIME}\n{made.text}"
    result = subprocess.run([made.compiler, *made.flags, "-x", "c++", "-E", "-P", "-dD", "-"],
                            input=text, cwd=made.folder, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True, encoding="latin-1")
    first, marker, second = result.stdout.partition(SECOND_TIME)
    if result.returncode != 0 or not marker:
        return False
    macros: dict[str, str] = {}
    macros_after(first.splitlines(), macros)
    before = dict(macros)
    return not macros_after(second.splitlines(), macros) and macros == before


def build(made: Plan) -> bool:
    """Builds the .gch under names of this process's, and renames it into place (its dependency
    file first), dated when the build began so that a header changed meanwhile makes it out of
    date; whether it built. Includes that a second time would add something, or that the
    compiler has words for (a #warning of a header: a compile that loads the .gch would not say
    it), get none."""
    made.header.parent.mkdir(parents=True, exist_ok=True)
    tidy(made.header.parent, None)
    suffix = f".{threading.get_ident()}.{os.getpid()}.tmp"
    begun = made.header.with_name(made.header.name + ".begun" + suffix)
    gch = made.gch.with_name(made.gch.name + suffix)
    depfile = made.depfile.with_name(made.depfile.name + suffix)
    try:
        if not made.header.is_file():
            header = made.header.with_name(made.header.name + suffix)
            header.write_text(made.text, encoding="latin-1")
            os.replace(header, made.header)
        begun.write_text("")
        start = begun.stat().st_mtime_ns
        if not idempotent(made):
            return False
        result = subprocess.run([made.compiler, *made.flags, "-x", "c++-header", str(made.header),
                                 "-o", str(gch), "-MD", "-MT", str(made.gch), "-MF", str(depfile)],
                                cwd=made.folder, stdin=subprocess.DEVNULL,
                                stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        if result.returncode != 0 or result.stdout.strip() or not gch.is_file():
            return False
        os.utime(gch, ns=(start, start))
        os.replace(depfile, made.depfile)
        os.replace(gch, made.gch)
    except OSError:
        return False
    finally:
        for path in (begun, gch, depfile):
            path.unlink(missing_ok=True)
    tidy(made.header.parent, made)
    return True


# The builds of this process under way, and those that failed with when they began, by .gch:
# one at a time each, and includes that get no .gch are not tried again on every save, but once
# a file the drawing's last compile read changed since.
_started: dict[Path, threading.Thread] = {}
_failed: dict[Path, int] = {}


def later(commands: Commands) -> threading.Thread | None:
    """Starts building the precompiled header of commands' compile in the background where it
    is missing or out of date; the thread that builds it, if one started. commands are the ones
    the rebuild runs, with any flags added to them, so that the header is the one its compile
    looks for."""
    made = plan(commands)
    if made is None or ready(made):
        return None
    running = _started.get(made.gch)
    if running and running.is_alive():
        return None
    if made.gch in _failed:
        latest = newest(commands.inputs())
        if latest is None or latest <= _failed[made.gch]:
            return None

    def work() -> None:
        begun = time.time_ns()
        if build(made):
            _failed.pop(made.gch, None)
        else:
            _failed[made.gch] = begun

    thread = threading.Thread(target=work, name=f"pch {made.header.name}", daemon=True)
    _started[made.gch] = thread
    thread.start()
    return thread

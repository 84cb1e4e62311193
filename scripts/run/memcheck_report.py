"""The lines that end a memcheck run: each place in the user's files where an uninitialised value
decides a branch or goes into a library, GL or a system call, in a learner's words."""
from __future__ import annotations

import os
import re
from pathlib import Path

from .sanitizer_report import place

PREFIX = re.compile(r"^==\d+== ?", re.MULTILINE)
FRAME = re.compile(r"^\s+(?:at|by) 0x[0-9A-Fa-f]+: (?P<function>.+?)(?: \((?P<where>[^()]*)\))?$")
WHERE = re.compile(r"^(?P<file>/[^:]+):(?P<line>\d+)$")
# The errors told: what memcheck finds of values and memory, not its other notes (a signal
# that ended the program).
KINDS = re.compile(r"^(?:Conditional jump|Use of uninitialised|Syscall param|Invalid|Mismatched|"
                   r"Source and destination overlap)")
# GLUT's loops, which call the program's callbacks: a value in a frame below one is none the
# program passed in there.
CALLBACK_LOOPS = ("glutMainLoop", "glutMainLoopEvent")
ORIGIN = re.compile(r"^\s+Uninitialised value was created by an? (?P<what>stack|heap|client "
                    r"request)")


def errors(log: str) -> list[list[str]]:
    """The log's error blocks, each its lines without valgrind's prefix."""
    blocks, block = [], []
    for line in PREFIX.sub("", log).splitlines():
        if not line.strip():
            if block:
                blocks.append(block)
            block = []
        else:
            block.append(line)
    if block:
        blocks.append(block)
    return [block for block in blocks
            if KINDS.match(block[0]) and len(block) > 1 and FRAME.match(block[1])]


def frames(lines: list[str]) -> list[tuple[str, str | None, str | None]]:
    """(function, file, line) of each frame, up to the first line that is none."""
    found = []
    for line in lines:
        frame = FRAME.match(line)
        if not frame:
            break
        where = WHERE.match(frame.group("where") or "")
        found.append((frame.group("function"),
                      where.group("file") if where else None,
                      where.group("line") if where else None))
    return found


def short_name(function: str) -> str:
    return re.sub(r"\(.*$", "", function) + "()"


def error_words(kind: str, stack: list[tuple[str, str | None, str | None]], at: int) -> str:
    """What the error at the user's frame number `at` of the stack is, in words."""
    callee = stack[at - 1][0] if at > 0 else None
    into = (f" passed to {short_name(callee)}" if callee and callee != "???"
            else " passed to the library" if callee else "")
    if kind.startswith("Conditional jump"):
        return (f"an uninitialised value{into} decides a branch"
                + (" in it" if callee else ""))
    if kind.startswith("Use of uninitialised value"):
        return f"an uninitialised value{into} is used as an address or an index"
    match = re.match(r"Syscall param (\S+) (?:points to|contains) uninitialised byte", kind)
    if match:
        return f"uninitialised bytes{into} reach the system call {match.group(1)}"
    return kind[0].lower() + kind[1:]


def origin_words(block: list[str], is_user) -> str:
    for number, line in enumerate(block):
        origin = ORIGIN.match(line)
        if not origin:
            continue
        for function, file, line_number in frames(block[number + 1:]):
            if file and is_user(file):
                if origin.group("what") == "stack":
                    return f" (a local variable of {short_name(function)}, never set)"
                return f" (memory allocated at {place(file, line_number)}, never set)"
    return ""


def summary(log: str, user_files: set[Path]) -> list[str]:
    """A line for each place in the user's files that memcheck's errors go through, each once,
    in the order they came."""
    names = {str(path) for path in user_files}

    def is_user(name: str) -> bool:
        if names:
            return os.path.abspath(name) in names
        return not name.startswith(("/usr/", "/lib/"))

    lines: list[str] = []
    for block in errors(log):
        stack = frames(block[1:])
        at = next((number for number, (_, file, _) in enumerate(stack)
                   if file and is_user(file)), None)
        if at is not None and at > 0 and stack[at - 1][0] in CALLBACK_LOOPS:
            at = None
        if at is None:
            continue  # of the libraries alone, with no call of the user's in it
        _, file, line_number = stack[at]
        assert file and line_number
        told = f"{place(file, line_number)}: {error_words(block[0], stack, at)}"
        told += origin_words(block, is_user).replace(f"at {place(file, '')}", "at line ")
        if told not in lines:
            lines.append(told)
    return lines

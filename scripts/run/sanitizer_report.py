"""One line out of a sanitizer's report: the first place in the user's own files and what went
wrong there, in a learner's words."""
from __future__ import annotations

import os
import re
from pathlib import Path

FRAME = re.compile(r"^\s*#\d+ 0x[0-9a-f]+ in .*? (?P<file>/[^\s:]+):(?P<line>\d+)(?::\d+)?\s*$",
                   re.MULTILINE)
UB_PLACE = re.compile(r"^(?P<file>[^\s:]+):(?P<line>\d+):\d+: runtime error: (?P<what>.*)$",
                      re.MULTILINE)
ASAN = re.compile(r"ERROR: AddressSanitizer: (?P<kind>[\w-]+)")
ACCESS = re.compile(r"^(?P<access>READ|WRITE) of size (?P<size>\d+)", re.MULTILINE)
SEGV_ACCESS = re.compile(r"caused by a (?P<access>READ|WRITE) memory access")
REGION = re.compile(r"located \d+ bytes (?:to the right|after) of (?P<size>\d+)-byte region")
VARIABLE = re.compile(r"'(?P<name>[^']+)'(?: \(line \d+\))? <== Memory access at offset \d+ "
                      r"(?:overflows|underflows|partially overflows)")
GLOBAL = re.compile(r"global variable '(?P<name>[^']+)'.* of size (?P<size>\d+)")
LEAK = re.compile(r"^(?:Direct|Indirect) leak of (?P<size>\d+) byte", re.MULTILINE)


def plural(type_name: str, count: str) -> str:
    return type_name if count == "1" else type_name + "s"


def ub_words(what: str) -> str:
    """UBSan's runtime error in a learner's words."""
    match = re.match(r"index (-?\d+) out of bounds for type '(.+?) ?\[(\d+)\]'", what)
    if match:
        index, element, count = match.groups()
        side = "before the start" if index.startswith("-") else "past the end"
        return f"index {index} is {side} of an array of {count} {plural(element, count)}"
    match = re.match(r"signed integer overflow: (.+) cannot be represented in type '(.+)'", what)
    if match:
        return f"signed overflow: {match.group(1)} does not fit in an {match.group(2)}" \
            if match.group(2)[0] in "aeiou" else \
            f"signed overflow: {match.group(1)} does not fit in a {match.group(2)}"
    uses = {"load of": "read through", "store to": "write through",
            "member access within": "member used through", "member call on": "method called on",
            "reference binding to": "reference made from"}
    for words, said in uses.items():
        match = re.match(rf"{words} null pointer of type '(.+)'", what)
        if match:
            return f"{said} a null pointer to {match.group(1)}"
        match = re.match(rf"{words} misaligned address (\S+) for type '(.+)', which requires "
                         r"(\d+) byte alignment", what)
        if match:
            return (f"{said} a misaligned pointer to {match.group(2)} (at {match.group(1)}; "
                    f"it needs {match.group(3)}-byte alignment)")
    return what


def asan_words(kind: str, report: str) -> str:
    access = ACCESS.search(report) or SEGV_ACCESS.search(report)
    verb = access.group("access").lower() if access else "access"
    if kind in ("heap-buffer-overflow", "stack-buffer-overflow", "global-buffer-overflow",
                "stack-buffer-underflow", "container-overflow"):
        side = "before the start" if "underflow" in kind else "past the end"
        variable = VARIABLE.search(report)
        if variable:
            return f"{verb} {side} of the local array '{variable.group('name')}'"
        global_variable = GLOBAL.search(report)
        if global_variable:
            return (f"{verb} {side} of the array '{global_variable.group('name')}' of "
                    f"{global_variable.group('size')} bytes")
        region = REGION.search(report)
        size = f" of {region.group('size')} bytes" if region else ""
        return f"{verb} {side} of a block{size} from new or malloc"
    if kind == "heap-use-after-free":
        return f"{verb} of memory already freed (delete or free came first)"
    if kind in ("stack-use-after-return", "stack-use-after-scope"):
        return f"{verb} of a local variable whose function or block has ended"
    if kind in ("double-free", "attempting"):
        return "memory freed twice"
    if kind == "SEGV":
        if "zero page" in report:
            return f"{verb} through a null pointer"
        return f"{verb} of an address that is no memory of the program's"
    return kind.replace("-", " ")


def place(path: str, line: str) -> str:
    relative = os.path.relpath(path)
    return f"{relative if not relative.startswith('..') else path}:{line}"


def first_user_frame(text: str, is_user) -> tuple[str, str] | None:
    for frame in FRAME.finditer(text):
        if is_user(frame.group("file")):
            return frame.group("file"), frame.group("line")
    return None


def summary(report: str, user_files: set[Path]) -> str | None:
    """The line for the report: "FILE:LINE: what went wrong", or with no frame in the user's
    files what went wrong and where to look; None for a text that holds no report."""
    names = {str(path) for path in user_files}

    def is_user(name: str) -> bool:
        if names:
            return os.path.abspath(name) in names
        return not name.startswith(("/usr/", "/lib/"))

    ub = UB_PLACE.search(report)
    asan = ASAN.search(report)
    if ub and (not asan or ub.start() < asan.start()):
        what = ub_words(ub.group("what"))
        if is_user(ub.group("file")):
            return f"{place(ub.group('file'), ub.group('line'))}: {what}"
        where = first_user_frame(report[ub.end():], is_user)
    elif asan:
        what = asan_words(asan.group("kind"), report)
        where = first_user_frame(report[asan.end():], is_user)
    elif "LeakSanitizer: detected memory leaks" in report:
        leak = LEAK.search(report)
        size = leak.group("size") if leak else "some"
        what = f"{size} bytes allocated here are never freed"
        where = first_user_frame(report[leak.end():] if leak else report, is_user)
    else:
        return None
    if where:
        return f"{place(*where)}: {what}"
    return f"view: {what}; no frame of the report above is in your files"

"""The lines that end a sanitizer's report: the first place in the user's own files and what went
wrong there, in a learner's words; for leaks one line for each place that allocated memory never
freed."""
from __future__ import annotations

import os
import re
from collections import Counter
from pathlib import Path
from typing import Callable

FRAME = re.compile(r"^\s*#\d+ 0x[0-9a-f]+ in (?P<function>.*?) (?P<file>/[^\s:]+):(?P<line>\d+)"
                   r"(?::\d+)?\s*$", re.MULTILINE)
UB_PLACE = re.compile(r"^(?P<file>[^\s:]+):(?P<line>\d+):\d+: runtime error: (?P<what>.*)$",
                      re.MULTILINE)
ASAN = re.compile(r"ERROR: AddressSanitizer: (?P<kind>[\w-]+)")
ACCESS = re.compile(r"^(?P<access>READ|WRITE) of size (?P<size>\d+)", re.MULTILINE)
SEGV_ACCESS = re.compile(r"caused by a (?P<access>READ|WRITE) memory access")
REGION = re.compile(r"located \d+ bytes (?P<side>to the right|after|to the left|before) of "
                    r"(?P<size>\d+)-byte region")
VARIABLE = re.compile(r"\[(?P<start>\d+), (?P<end>\d+)\) '(?P<name>[^']+)'"
                      r"(?: \(line (?P<line>\d+)\))? <== "
                      r"Memory access at offset \d+ (?P<how>overflows|underflows|partially "
                      r"overflows)")
GLOBAL = re.compile(r"(?P<side>after|before|to the right of|to the left of) global variable "
                    r"'(?P<name>[^']+)' defined in '(?P<file>[^':]+):(?P<line>\d+)(?::\d+)?'"
                    r".* of size (?P<size>\d+)")
FREED_BY = re.compile(r"^freed by thread \S+ here:$", re.MULTILINE)
ALLOCATED_BY = re.compile(r"^(?:previously )?allocated by thread \S+ here:$", re.MULTILINE)
LEAK = re.compile(r"^(?P<kind>Direct|Indirect) leak of (?P<size>\d+) byte\(s\) in (?P<count>\d+) "
                  r"object\(s\) allocated from:\n(?P<stack>(?:\s*#.*\n?)*)", re.MULTILINE)
# A function whose frame comes this many times in an overflowed stack calls itself without end.
RECURSION_FRAMES = 8
# The sizes of the types a learner's arrays are mostly of, for an element count where the
# source gives none.
TYPE_SIZES = {"char": 1, "bool": 1, "short": 2, "int": 4, "unsigned": 4, "float": 4,
              "long": 8, "double": 8, "size_t": 8}

IsUser = Callable[[str], bool]


def plural(type_name: str, count: str) -> str:
    return type_name if count == "1" else type_name + "s"


def article(word: str) -> str:
    return f"an {word}" if word[:1] in "aeiou" else f"a {word}"


def plain_type(name: str) -> str:
    return re.sub(r"^(?:struct|class|union) ", "", name)


def ub_words(what: str) -> str:
    """UBSan's runtime error in a learner's words."""
    match = re.match(r"index (-?\d+) out of bounds for type '(.+?) ?\[(\d+)\]'", what)
    if match:
        index, element, count = match.groups()
        side = "before the start" if index.startswith("-") else "past the end"
        return f"index {index} is {side} of an array of {count} {plural(element, count)}"
    match = re.match(r"signed integer overflow: (.+) cannot be represented in type '(.+)'", what)
    if match:
        return f"signed overflow: {match.group(1)} does not fit in {article(match.group(2))}"
    match = re.match(r"(load of|store to) address \S+ with insufficient space for an object of "
                     r"type '(.+)'", what)
    if match:
        verb = "read" if match.group(1) == "load of" else "written"
        return (f"{article(plain_type(match.group(2)))} {verb} where there is no room for one: "
                "past the end of its array or block")
    if what.startswith("division by zero"):
        return "an integer divided by zero"
    if what.startswith("division of"):
        return f"{what} (its result does not fit)"
    uses = {"load of": "read through", "store to": "write through",
            "member access within": "member used through", "member call on": "method called on",
            "reference binding to": "reference made from"}
    for words, said in uses.items():
        match = re.match(rf"{words} null pointer of type '(.+)'", what)
        if match:
            return f"{said} a null pointer to {plain_type(match.group(1))}"
        match = re.match(rf"{words} misaligned address (\S+) for type '(.+)', which requires "
                         r"(\d+) byte alignment", what)
        if match:
            return (f"{said} a misaligned pointer to {plain_type(match.group(2))} (at "
                    f"{match.group(1)}; it needs {match.group(3)}-byte alignment)")
    return what


def source_line(path: str, line: str | int) -> str:
    """The line of the file, "" where it cannot be read."""
    try:
        lines = Path(path).read_text(errors="replace").splitlines()
    except OSError:
        return ""
    number = int(line)
    return lines[number - 1] if 0 < number <= len(lines) else ""


def declared_array(text: str, name: str) -> tuple[str, str] | None:
    """The element type and count of `TYPE name[COUNT]` in a line of source."""
    match = re.search(rf"([A-Za-z_][\w:<>]*)\s+{re.escape(name)}\s*\[\s*([^\]]+?)\s*\]", text)
    return (match.group(1), match.group(2)) if match else None


def allocated_array(text: str) -> tuple[str | None, str, str | None] | None:
    """The variable, element type and count of `name = new TYPE[COUNT]` (or a single `new
    TYPE`) in a line of source."""
    match = re.search(r"(?:(\w+)\s*(?:\{|=|\())?\s*new\s+([A-Za-z_][\w:<>]*)\s*(?:\[\s*([^\]]+?)"
                      r"\s*\])?", text)
    return (match.group(1), match.group(2), match.group(3)) if match else None


def overrun_words(verb: str, side: str, name: str | None, element: str | None,
                  count: str | None, size: int, access: int | None, origin: str) -> str:
    """"a Point written past the end of `corners`, an array of 4", with as much of it as the
    report and the source tell."""
    element_size = None
    if count and count.isdigit() and int(count) and size % int(count) == 0:
        element_size = size // int(count)
    elif element in TYPE_SIZES:
        element_size = TYPE_SIZES[element]
        count = str(size // element_size) if size % element_size == 0 else None
    else:
        count = None
    if element and access is not None and access == element_size:
        what = f"{article(element)} {verb}"
    elif access is not None:
        what = f"{access} byte{'s' if access != 1 else ''} {verb}"
    else:
        what = f"memory {verb}"
    of = f"`{name}`" if name else "a block"
    if count and element:
        return f"{what} {side} of {of}, an array of {count} {plural(element, count)}{origin}"
    return f"{what} {side} of {of}, {size} bytes{origin}"


def place(path: str, line: str) -> str:
    relative = os.path.relpath(path)
    return f"{relative if not relative.startswith('..') else path}:{line}"


def same_file(words: str, path: str) -> str:
    """The words with the places in the file their line is at named by line alone."""
    return words.replace(f"at {place(path, '')}", "at line ")


def first_user_frame(text: str, is_user: IsUser) -> tuple[str, str] | None:
    for frame in FRAME.finditer(text):
        if is_user(frame.group("file")):
            return frame.group("file"), frame.group("line")
    return None


def user_frame_after(heading: re.Pattern, report: str, is_user: IsUser) -> tuple[str, str] | None:
    """The first user frame of the stack under a heading of the report ("freed by thread T0
    here:")."""
    match = heading.search(report)
    if not match:
        return None
    stack = report[match.end():].split("\n\n", 1)[0]
    return first_user_frame(stack, is_user)


def overflow_words(kind: str, verb: str, access: int | None, report: str,
                   is_user: IsUser) -> str:
    side = "before the start" if "underflow" in kind else "past the end"
    variable = VARIABLE.search(report)
    if variable:
        size = int(variable.group("end")) - int(variable.group("start"))
        declared = None
        frame = first_user_frame(report[report.find("is located in stack"):], is_user)
        if variable.group("line") and frame:
            declared = declared_array(source_line(frame[0], variable.group("line")),
                                      variable.group("name"))
        element, count = declared or (None, None)
        return overrun_words(verb, "before the start" if variable.group("how") == "underflows"
                             else side, variable.group("name"), element, count, size, access, "")
    global_variable = GLOBAL.search(report)
    if global_variable:
        declared = declared_array(source_line(global_variable.group("file"),
                                              global_variable.group("line")),
                                  global_variable.group("name"))
        element, count = declared or (None, None)
        side = "before the start" if global_variable.group("side") in ("before", "to the left of") \
            else side
        return overrun_words(verb, side, global_variable.group("name"), element, count,
                             int(global_variable.group("size")), access, "")
    region = REGION.search(report)
    if not region:
        return f"{verb} {side} of a block from new or malloc"
    if region.group("side") in ("to the left", "before"):
        side = "before the start"
    allocated = user_frame_after(ALLOCATED_BY, report, is_user)
    name = element = count = None
    origin = " from new or malloc"
    if allocated:
        origin = f" allocated at {place(*allocated)}"
        found = allocated_array(source_line(*allocated))
        if found:
            name, element, count = found
            count = count or "1"
    return overrun_words(verb, side, name, element, count, int(region.group("size")), access,
                         origin)


def asan_words(kind: str, report: str, is_user: IsUser = lambda name: False) -> str:
    access = ACCESS.search(report) or SEGV_ACCESS.search(report)
    verb = {"read": "read", "write": "written"}.get(
        access.group("access").lower() if access else "", "used")
    size = int(access.group("size")) if access and "size" in access.groupdict() else None
    if kind in ("heap-buffer-overflow", "stack-buffer-overflow", "global-buffer-overflow",
                "stack-buffer-underflow", "container-overflow", "dynamic-stack-buffer-overflow"):
        return overflow_words(kind, verb, size, report, is_user)
    noun = access.group("access").lower() if access else "use"
    if kind == "heap-use-after-free":
        freed = user_frame_after(FREED_BY, report, is_user)
        by = f" at {place(*freed)}" if freed else ""
        return f"{noun} of memory already freed (the delete or free{by} came first)"
    if kind in ("stack-use-after-return", "stack-use-after-scope"):
        return f"{noun} of a local variable whose function or block has ended"
    if kind in ("double-free", "attempting"):
        freed = user_frame_after(FREED_BY, report, is_user)
        return "memory freed twice" + (f" (first at {place(*freed)})" if freed else "")
    if kind == "alloc-dealloc-mismatch":
        match = re.search(r"alloc-dealloc-mismatch \((.+?) vs (.+?)\)", report)
        if match:
            return f"memory from {match.group(1)} freed with {match.group(2)}"
    if kind == "SEGV":
        if "zero page" in report:
            return f"{noun} through a null pointer"
        return f"{noun} of an address that is no memory of the program's"
    return kind.replace("-", " ")


def recursion(report: str, is_user: IsUser) -> str | None:
    """For an overflowed stack, the line that says which of the user's functions call
    themselves or each other without end: those whose frames come again and again."""
    calls = Counter((frame.group("function"), frame.group("file"), frame.group("line"))
                    for frame in FRAME.finditer(report) if is_user(frame.group("file")))
    repeated = [call for call, times in calls.most_common() if times >= RECURSION_FRAMES]
    if not repeated:
        return None
    named = [f"{re.sub(r'[(].*$', '', function)}()" for function, _, _ in repeated]
    first = place(repeated[0][1], repeated[0][2])
    if len(named) == 1:
        return f"{first}: {named[0]} calls itself without end (the stack overflowed)"
    others = [f"{name} at {place(file, line)}" for name, (_, file, line)
              in zip(named[1:], repeated[1:])]
    return (f"{first}: {', '.join([named[0], *others[:-1]])} and {others[-1]} call each other "
            "without end (the stack overflowed)")


def leak_lines(report: str, is_user: IsUser) -> list[str]:
    """A line for each place in the user's files that allocated memory never freed, repeats of
    one size together; the indirect leaks (reachable only from leaked memory) only where no
    direct one is told."""
    lines = []
    for kind in ("Direct", "Indirect"):
        groups: dict[tuple[str, int | None], list[int]] = {}
        for leak in LEAK.finditer(report):
            if leak.group("kind") != kind:
                continue
            where = first_user_frame(leak.group("stack"), is_user)
            said = place(*where) if where else None
            size, count = int(leak.group("size")), int(leak.group("count"))
            each = size // count if size % count == 0 else None
            totals = groups.setdefault((said or "", each), [0, 0])
            totals[0] += size
            totals[1] += count
        for (said, each), (size, count) in groups.items():
            times = "" if count == 1 else f" ({count} times)"
            what = (f"{each} bytes allocated here are never freed{times}" if each is not None
                    else f"{size} bytes in {count} blocks allocated here are never freed")
            if kind == "Indirect":
                what += ", reachable only from other memory never freed"
            lines.append(f"{said}: {what}" if said else
                         f"view: {what.replace(' here', '')}; no frame of the report above is "
                         "in your files")
        if lines:
            return lines
    return lines


def summary(report: str, user_files: set[Path]) -> list[str]:
    """The lines for the reports in the text: "FILE:LINE: what went wrong", or with no frame in
    the user's files what went wrong and where to look; none for a text that holds no report."""
    names = {str(path) for path in user_files}

    def is_user(name: str) -> bool:
        if names:
            return os.path.abspath(name) in names
        return not name.startswith(("/usr/", "/lib/"))

    lines = []
    ub = UB_PLACE.search(report)
    asan = ASAN.search(report)
    where = None
    what = None
    if ub and (not asan or ub.start() < asan.start()):
        what = ub_words(ub.group("what"))
        if is_user(ub.group("file")):
            where = ub.group("file"), ub.group("line")
        else:
            where = first_user_frame(report[ub.end():], is_user)
    elif asan and asan.group("kind") == "stack-overflow":
        told = recursion(report[asan.end():], is_user)
        if told:
            lines.append(told)
        elif "<empty stack>" in report[asan.end():]:
            lines.append("view: the stack overflowed, most likely in a recursion without end, "
                         "but the sanitizer could read none of its frames; run it again to see "
                         "which function calls itself")
        else:
            what = "stack overflow"
            where = first_user_frame(report[asan.end():], is_user)
    elif asan:
        what = asan_words(asan.group("kind"), report[asan.start():], is_user)
        where = first_user_frame(report[asan.end():], is_user)
    if what:
        lines.append(f"{place(*where)}: {same_file(what, where[0])}" if where else
                     f"view: {what}; no frame of the report above is in your files")
    if "LeakSanitizer: detected memory leaks" in report:
        lines += leak_lines(report, is_user) or [
            "view: memory is never freed; no frame of the report above is in your files"]
    return lines

"""Where a name the compiler did not know is declared: a line for each of the library's names
that a drawing used without including its header, since the compiler itself names only the
standard library's headers."""
from __future__ import annotations

import re
from pathlib import Path

from . import modules

# GCC's and Clang's words for a name not declared where it is used, with the place they give;
# GCC quotes with ‘’ in a UTF-8 locale.
UNDECLARED = re.compile(
    r"^(?P<place>[^\s:][^:]*:\d+):\d+: error: (?:['‘](?P<gcc>\w+)['’] was not declared in this "
    r"scope|['‘](?P<gcc_type>\w+)['’] does not name a type|"
    r"use of undeclared identifier '(?P<clang>\w+)'|unknown type name '(?P<clang_type>\w+)')",
    re.MULTILINE)


def installed_headers(build_dir: Path) -> list[str]:
    """The installed headers by their place in the tree (draw/draw.h), as the configured tree
    build_dir lists its modules; the .inl files left out."""
    return [header for module in modules.listed(build_dir) for header in module.headers
            if header.endswith(".h")]


def declares(text: str, name: str) -> bool:
    """True where a line of the header declares name: a function, a variable or constant, or a
    record."""
    word = re.escape(name)
    return re.search(rf"^(?:struct {word}\b|(?:(?:inline|extern|constexpr|const)\s+)*"
                     rf"[A-Za-z_][\w:<>]*[\s*&]+{word}\s*[(;=\[])", text, re.MULTILINE) is not None


def header_hints(log: str, root: Path, build_dir: Path) -> str:
    """One line for each name the log says was not declared that a library header declares:
    the place of its first use, and the include that brings it."""
    headers = {h: (root / h).read_text() for h in installed_headers(build_dir)}
    seen: set[str] = set()
    lines = []
    for match in UNDECLARED.finditer(log):
        name = next(g for g in match.group("gcc", "gcc_type", "clang", "clang_type") if g)
        if name in seen:
            continue
        seen.add(name)
        home = next((h for h, text in headers.items() if declares(text, name)), None)
        if home is not None:
            lines.append(f"{match.group('place')}: {name} is declared in {home}: add "
                         f"#include <orvandel/{home}>\n")
    return "".join(lines)

"""The library's modules as a configured build tree lists them: cmake/Modules.cmake names them,
and CMake writes them into the tree as orvandel_modules.txt, "<name> library" or
"<name> header-only" a line followed by its installed headers, in the order they link."""
from __future__ import annotations

from dataclasses import dataclass, field
from pathlib import Path

from .failure import Failure

MODULES_FILE = "orvandel_modules.txt"
KINDS = ("library", "header-only")


@dataclass(frozen=True)
class Module:
    name: str  # its folder, and its CMake target
    library: bool  # a library file to build; else header-only
    headers: tuple[str, ...] = field(default=(), compare=False)  # installed: draw/draw.h


def listed(build_dir: Path) -> list[Module]:
    """The modules of the configured tree build_dir."""
    path = build_dir / MODULES_FILE
    try:
        text = path.read_text()
    except OSError:
        raise Failure(f"no {path}: the build tree is not configured "
                      f"(cmake -S . -B {build_dir})") from None
    modules = []
    for number, line in enumerate(text.splitlines(), 1):
        fields = line.split()
        if len(fields) < 2 or fields[1] not in KINDS:
            raise Failure(f"{path}:{number}: not \"<name> library\" or "
                          f"\"<name> header-only\": {line!r}")
        modules.append(Module(fields[0], fields[1] == "library", tuple(fields[2:])))
    return modules

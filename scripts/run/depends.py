"""Which files a drawing's build read, from the compiler's dependency output (a make rule, as
`-MD` writes it): the drawing and the headers of the user's own, the ones worth watching."""
from __future__ import annotations

import re
from pathlib import Path

from . import modules

# Where headers that are not the user's live: the system's, the library's modules (as the build
# tree lists them), the viewer's own folders and the build tree.
SYSTEM_PREFIXES = ("/usr/", "/lib/", "/opt/")
VIEWER_FOLDERS = ("app", "web")


def project_folders(build_dir: Path) -> list[str]:
    """The folders of the library's modules, then the viewer's."""
    return [module.name for module in modules.listed(build_dir)] + list(VIEWER_FOLDERS)


def rule_files(text: str) -> list[Path]:
    """The prerequisites of the first rule of a make-style dependency file."""
    joined = re.sub(r"\\\r?\n", " ", text)
    _, colon, rest = joined.partition(": ")
    if not colon:
        return []
    line = rest.split("\n", 1)[0]
    # A space inside a name is written "\ ".
    names = re.findall(r"(?:\\ |[^\s])+", line)
    return [Path(name.replace("\\ ", " ")) for name in names]


def user_files(depfile: Path | None, source: Path, root: Path, build_dir: Path) -> set[Path]:
    """The drawing and its user headers, by absolute path; the drawing alone where there is no
    dependency file yet (a first build that failed)."""
    files = {source}
    if depfile is None or not depfile.is_file():
        return files
    library = [root / folder for folder in project_folders(build_dir)] + [build_dir]
    for name in rule_files(depfile.read_text(errors="replace")):
        path = name if name.is_absolute() else (depfile.parent / name)
        path = Path(*path.parts)  # no trailing slash or doubled ones
        if str(path).startswith(SYSTEM_PREFIXES):
            continue
        if any(path == folder or folder in path.parents for folder in library):
            continue
        files.add(path)
    return files

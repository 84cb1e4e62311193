"""Which files a drawing's build read, from the compiler's dependency output (a make rule, as
`-MD` writes it): the drawing and the headers of the user's own, the ones worth watching; and
what of the project a watch of the viewer follows."""
from __future__ import annotations

import re
from pathlib import Path

from . import modules
from .settings import ROOT

# Where headers that are not the user's live: the system's, the library's modules (as the build
# tree lists them), the viewer's own folders and the build tree.
SYSTEM_PREFIXES = ("/usr/", "/lib/", "/opt/")
VIEWER_FOLDERS = ("app", "web")


def library_folders(build_dir: Path) -> list[str]:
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
    library = [root / folder for folder in library_folders(build_dir)] + [build_dir]
    for name in rule_files(depfile.read_text(errors="replace")):
        path = name if name.is_absolute() else (depfile.parent / name)
        path = Path(*path.parts)  # no trailing slash or doubled ones
        if str(path).startswith(SYSTEM_PREFIXES):
            continue
        if any(path == folder or folder in path.parents for folder in library):
            continue
        files.add(path)
    return files


# What of the project's own makes the viewer, besides the library's and the viewer's folders:
# cmake/ (with all below them), the top-level CMakeLists.txt; the files of theirs that count as a
# change.
SOURCE_SUFFIXES = (".cpp", ".h", ".inc", ".txt", ".cmake")


def project_folders(build_dir: Path) -> tuple[set[Path], set[Path]]:
    """The folders to watch for the viewer: the project's own (plain), and its sources' (with
    all below them). Until build_dir is first configured it lists no modules: the viewer's
    folders alone, until the loop watches anew after that build."""
    if (build_dir / modules.MODULES_FILE).is_file():
        folders = library_folders(build_dir)
    else:
        folders = list(VIEWER_FOLDERS)
    return {ROOT}, {ROOT / folder for folder in (*folders, "cmake")}


def project_source(path: Path) -> bool:
    if path.parent == ROOT:
        return path.name == "CMakeLists.txt"
    return path.suffix in SOURCE_SUFFIXES

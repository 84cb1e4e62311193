"""The package lists of scripts/packages, and installing those of their packages that are
missing with apt-get (as root, or through sudo)."""
from __future__ import annotations

import os
import shutil
import subprocess
from dataclasses import dataclass, field
from pathlib import Path
from typing import Callable, List, Sequence

from .failure import Failure
from .settings import ROOT

LISTS_FILE = ROOT / "scripts" / "packages"


@dataclass
class PackageList:
    name: str
    purpose: str
    packages: list[str] = field(default_factory=list)


def parse_lists(text: str, source: str = "packages") -> dict[str, PackageList]:
    """The lists of a packages file: "NAME: purpose" unindented, its packages on indented lines,
    "#" to the end of a line a comment. A mistake raises ValueError naming its line."""
    lists: dict[str, PackageList] = {}
    current: PackageList | None = None
    for number, raw in enumerate(text.splitlines(), 1):
        line = raw.split("#", 1)[0].rstrip()
        if not line.strip():
            continue
        where = f"{source}:{number}"
        if not line[0].isspace():
            name, colon, purpose = line.partition(":")
            name, purpose = name.strip(), purpose.strip()
            if not colon or not name or " " in name:
                raise ValueError(f"{where}: a list starts with NAME: what it is for")
            if not purpose:
                raise ValueError(f"{where}: the list {name} does not say what it is for")
            if name in lists:
                raise ValueError(f"{where}: the list {name} is written twice")
            current = lists[name] = PackageList(name, purpose)
        elif current is None:
            raise ValueError(f"{where}: packages before the first list")
        else:
            current.packages.extend(line.split())
    for package_list in lists.values():
        if not package_list.packages:
            raise ValueError(f"{source}: the list {package_list.name} has no packages")
    return lists


def read_lists(path: Path = LISTS_FILE) -> dict[str, PackageList]:
    return parse_lists(path.read_text(), path.name)


def wanted(lists: dict[str, PackageList], names: Sequence[str]) -> list[str]:
    """The packages of the named lists, each once, in order."""
    unknown = [name for name in names if name not in lists]
    if unknown:
        raise Failure(f"no package list {', '.join(unknown)}; the lists are "
                      f"{', '.join(lists)}", 2)
    packages: list[str] = []
    for name in names:
        packages += [p for p in lists[name].packages if p not in packages]
    return packages


def installed(packages: Sequence[str]) -> set[str]:
    """Those of the packages that dpkg has installed."""
    result = subprocess.run(["dpkg-query", "-W", "-f=${Package} ${Status}\\n", *packages],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    found = set()
    for line in result.stdout.splitlines():
        name, _, status = line.partition(" ")
        if status == "install ok installed":
            found.add(name)
    return found


def as_root() -> list[str]:
    """The prefix that runs a command as root."""
    if os.geteuid() == 0:
        return []
    if shutil.which("sudo"):
        return ["sudo"]
    raise Failure("not root and no sudo; cannot run apt-get")


Run = Callable[[List[str]], int]


def install(packages: Sequence[str], what: str, run: Run = subprocess.call,
            check: Callable[[Sequence[str]], set[str]] = installed) -> None:
    """Installs those of the packages that are missing, with one apt-get update first; fails,
    naming them, with any still missing after."""
    have = check(packages)  # one query for them all: each costs dpkg's whole status file
    missing = [p for p in packages if p not in have]
    if not missing:
        return
    print(f"Installing: {' '.join(missing)}", flush=True)
    root = as_root()
    apt = [*root, "env", "DEBIAN_FRONTEND=noninteractive", "apt-get"]
    # Another apt-get may hold the lock for a while (a test run installing); wait for it.
    if run([*apt, "-o", "DPkg::Lock::Timeout=300", "update", "-qq"]) == 0:
        run([*apt, "-o", "DPkg::Lock::Timeout=300", "install", "-y", "-qq",
             "--no-install-recommends", *missing])
    have = check(missing)
    still = [p for p in missing if p not in have]
    if still:
        raise Failure(f"apt-get could not install {' '.join(still)}, of {what}")


def install_lists(names: Sequence[str]) -> None:
    """Installs what is missing of the named lists."""
    install(wanted(read_lists(), names),
            f"the list{'s' if len(names) > 1 else ''} {' and '.join(names)} of scripts/packages")

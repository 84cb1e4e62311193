"""The program's entries: `python3 scripts/run ENTRY [ARGS...]`, each the body of a script. The
settings are read from the environment once, here; every message an entry gives up with begins
with the entry's name."""
from __future__ import annotations

import argparse
import os
import signal
import sys
from typing import Callable, Dict, List

from . import entries, view
from .arguments import Parser
from .failure import Failure
from .settings import Env, Settings, read

Entry = Callable[[List[str], Settings, Env], int]

# A coming entry is a row here and a main in entries.py (or a module of its own, as view's).
ENTRIES: Dict[str, Entry] = {
    "view": view.main,  # scripts/view
    "screenshot": entries.screenshot,  # scripts/screenshot
    "record": entries.record_entry,  # scripts/view --record, and the recording tests
    "vector": entries.vector_entry,  # scripts/view --svg, --pdf and --eps
    "on-xvfb": entries.on_xvfb,  # scripts/on-xvfb, scripts/bench
    "install": entries.install,  # scripts/setup.sh's install_packages
    "apt-sources": entries.apt_sources_entry,  # scripts/windows/freeglut
    "sanitized": entries.sanitized,  # scripts/test's sanitized end-to-end run
}


def stop_on_signal(number: int, frame: object) -> None:
    # Leaves through the finally blocks, which stop the programs and X servers started.
    raise SystemExit(128 + number)


def chosen(argv: list[str]) -> tuple[str, list[str]]:
    parser = Parser("run", f"run {{{','.join(ENTRIES)}}} [ARGS...]",
                    "The commands behind the scripts; `run ENTRY --help` tells more of each.")
    parser.add_argument("entry", choices=ENTRIES, metavar="ENTRY", help=", ".join(ENTRIES))
    rest = parser.add_argument("args", nargs=argparse.REMAINDER, metavar="ARGS",
                               help="the entry's own arguments")
    rest.required = False  # an entry may take none
    given = parser.parse(argv)
    return given.entry, given.args


def main(argv: list[str]) -> int:
    name = "run"
    try:
        name, args = chosen(argv)
        for number in (signal.SIGTERM, signal.SIGHUP):
            signal.signal(number, stop_on_signal)
        return ENTRIES[name](args, read(os.environ), dict(os.environ))
    except Failure as failure:
        told = failure.told(name)
        if told:
            print(told, file=sys.stderr)
        return failure.status
    except KeyboardInterrupt:
        return 128 + signal.SIGINT
    except OSError as error:
        # What the system refused that no check could foresee (a disk that filled up, a file
        # taken away meanwhile): one message, as for every other failure.
        where = f"{error.filename}: " if error.filename else ""
        print(f"{name}: {where}{error.strerror or error}", file=sys.stderr)
        return 1

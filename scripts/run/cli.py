"""The program's entries: `python3 scripts/run ENTRY [ARGS...]`, each the body of a script."""
from __future__ import annotations

import signal
import sys
from typing import Callable, Dict, List

from . import apt_sources, onxvfb, packages, record, sanitize, screenshot, vector, view
from .failure import Failure

ENTRIES: Dict[str, Callable[[List[str]], int]] = {
    "view": view.main,  # scripts/view
    "screenshot": screenshot.main,  # scripts/screenshot
    "record": record.main,  # scripts/view --record, and the recording tests
    "vector": vector.main,  # scripts/view --svg, --pdf and --eps
    "on-xvfb": onxvfb.main,  # scripts/on-xvfb, scripts/bench
    "install": packages.main,  # scripts/setup.sh's install_packages
    "apt-sources": apt_sources.main,  # scripts/windows/freeglut
    "sanitized": sanitize.main,  # scripts/test's sanitized end-to-end run
}
USAGE = f"usage: run {{{','.join(ENTRIES)}}} [ARGS...]; run ENTRY --help tells more"


def stop_on_signal(number: int, frame: object) -> None:
    # Leaves through the finally blocks, which stop the programs and X servers started.
    raise SystemExit(128 + number)


def main(argv: list[str]) -> int:
    if not argv or argv[0] not in ENTRIES:
        print(USAGE, file=sys.stderr if argv[:1] not in (["-h"], ["--help"]) else sys.stdout)
        return 0 if argv[:1] in (["-h"], ["--help"]) else 2
    for number in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, stop_on_signal)
    try:
        return ENTRIES[argv[0]](argv[1:])
    except Failure as failure:
        if failure.message:
            print(failure.message, file=sys.stderr)
        return failure.status
    except KeyboardInterrupt:
        return 128 + signal.SIGINT

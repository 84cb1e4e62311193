"""--memcheck: a program run under valgrind's memcheck, which sees what the sanitizers cannot,
an uninitialised value used; with Mesa's software renderer, which memcheck can follow, and the
project's suppressions of what the libraries report of themselves."""
from __future__ import annotations

import shutil
from pathlib import Path

from .failure import Failure
from .settings import ROOT, Env

SUPPRESSIONS = ROOT / "scripts" / "sanitize" / "memcheck.supp"
# How long the program draws under memcheck once its window is there: a few frames, at the
# tens of times slower that memcheck runs it.
DRAW_SECONDS = 4.0
# How much longer than VIEW_WAIT a program has to open its window under memcheck.
SLOWER = 3


def check_tools() -> None:
    """Before anything is built: without valgrind the program could not even be started."""
    if not shutil.which("valgrind"):
        raise Failure("--memcheck needs valgrind (package valgrind, the memcheck list of "
                      "scripts/packages)")


def log_file(build_dir: Path, name: str) -> Path:
    return build_dir / "memcheck" / f"{name}.log"


def command(log: Path) -> list[str]:
    """valgrind's command line, ahead of the program's: the origin of each uninitialised value
    (the allocation or the variable), frames named by their whole path so that the user's files
    are known by them, and the report kept whole in the log."""
    return ["valgrind", "--tool=memcheck", "--track-origins=yes", "--num-callers=40",
            "--fullpath-after=", "--leak-check=no", f"--suppressions={SUPPRESSIONS}",
            f"--log-file={log}"]


def environment(env: Env) -> Env:
    # softpipe, as --sanitize has it: llvmpipe compiles its shaders as the program runs, which
    # memcheck runs far slower and reports without names.
    return {**env, "LIBGL_ALWAYS_SOFTWARE": "1", "GALLIUM_DRIVER": "softpipe"}

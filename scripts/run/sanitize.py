"""--sanitize: the library and the drawing built with AddressSanitizer and
UndefinedBehaviorSanitizer, run with the project's suppressions of what Mesa, the X libraries and
GLUT report of themselves, and each report told with one more line naming the user's file and
line. `sanitized COMMAND...` runs a command with the same settings (the sanitized end-to-end
run)."""
from __future__ import annotations

import os
import subprocess
import sys
import threading
import time
from pathlib import Path
from typing import Iterable

from .sanitizer_report import summary
from .settings import ROOT

SUPPRESSIONS = ROOT / "scripts" / "sanitize"
FLAGS = "-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
# Debug: no optimisation, so that every report names the line as it is written.
SETTINGS = ("-DCMAKE_BUILD_TYPE=Debug", f"-DCMAKE_CXX_FLAGS={FLAGS}",
            f"-DCMAKE_EXE_LINKER_FLAGS={FLAGS}", f"-DCMAKE_SHARED_LINKER_FLAGS={FLAGS}")
SETTLE_SECONDS = 0.2  # a report is whole once its writer has been quiet this long


def kept_gl_driver() -> str | None:
    """LD_PRELOAD for a program whose GL driver stays loaded to the end: Mesa unloads it as the
    program exits, before the leaks are looked for, and a leak's stack in a library no longer
    loaded cannot be matched to its name. The sanitizers' runtime has to come first."""
    runtime = subprocess.run(["g++", "-print-file-name=libasan.so"], stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True).stdout.strip()
    drivers = sorted(Path("/usr/lib").glob("*/dri/swrast_dri.so"))
    if not runtime or not Path(runtime).is_file() or not drivers:
        return None
    return f"{os.path.realpath(runtime)} {drivers[0]}"


def environment(env: dict[str, str], keep_driver: bool = True) -> dict[str, str]:
    """The sanitized program's environment; keep_driver for one that is left to exit by itself
    (where leaks are looked for), not for a command that runs others."""
    preload = kept_gl_driver() if keep_driver else None
    # The suppressions match whole allocation stacks, which only the slow unwinder gives through
    # Mesa's code; llvmpipe's shader compiler allocates too much for it, softpipe does not.
    return {
        **env,
        **({"LD_PRELOAD": " ".join(filter(None, (preload, env.get("LD_PRELOAD"))))}
           if preload else {}),
        "GALLIUM_DRIVER": env.get("GALLIUM_DRIVER", "softpipe"),
        "ASAN_OPTIONS": "halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:"
                        "fast_unwind_on_malloc=0:"
                        "strict_init_order=1",
        "LSAN_OPTIONS": f"suppressions={SUPPRESSIONS / 'lsan.supp'}:print_suppressions=0",
        "UBSAN_OPTIONS": "halt_on_error=1:print_stacktrace=1:"
                         f"suppressions={SUPPRESSIONS / 'ubsan.supp'}",
    }


class Reports:
    """`with Reports() as reports:` a pipe for the sanitized programs' error stream (reports.fd),
    passed on to ours as it comes and kept, so that reports.tell() can say where the reports
    since the last tell() point. UBSan writes to the error stream whatever log_path says, hence
    the stream and not report files."""

    def __init__(self) -> None:
        self.read_end, self.fd = os.pipe()
        self.text = ""
        self.told = 0
        self.last_data = time.monotonic()
        self.lock = threading.Lock()
        self.thread = threading.Thread(target=self.copy, daemon=True)

    def __enter__(self) -> Reports:
        self.thread.start()
        return self

    def __exit__(self, *exc: object) -> None:
        os.close(self.fd)
        self.thread.join(2)
        os.close(self.read_end)

    def copy(self) -> None:
        while True:
            chunk = os.read(self.read_end, 65536)
            if not chunk:
                return
            sys.stderr.write(chunk.decode(errors="replace"))
            sys.stderr.flush()
            with self.lock:
                self.text += chunk.decode(errors="replace")
                self.last_data = time.monotonic()

    def tell(self, user_files: Iterable[Path] | None = None) -> bool:
        """Prints the line that says where to look for each report come since the last call;
        whether one came."""
        while time.monotonic() - self.last_data < SETTLE_SECONDS:
            time.sleep(SETTLE_SECONDS / 4)
        with self.lock:
            new, self.told = self.text[self.told:], len(self.text)
        line = summary(new, set(user_files or ()))
        if line:
            print(line, file=sys.stderr, flush=True)
        return line is not None

"""--sanitize: the library and the drawing built with AddressSanitizer and
UndefinedBehaviorSanitizer, run with the project's suppressions of what Mesa, the X libraries and
GLUT report of themselves, and each report told with one more line naming the user's file and
line. `sanitized COMMAND...` runs a command with the same settings (the sanitized end-to-end
run)."""
from __future__ import annotations

import os
import re
import subprocess
import sys
import threading
import time
from pathlib import Path
from typing import Iterable

from .failure import Failure
from .sanitizer_report import summary
from .settings import ROOT

SUPPRESSIONS = ROOT / "scripts" / "sanitize"
AT_STOP = SUPPRESSIONS / "at_stop.cpp"
# UBSan's object-size check is left to ASan, whose report of the same write names the array.
FLAGS = ("-fsanitize=address,undefined -fno-sanitize=object-size -fno-sanitize-recover=all "
         "-fno-omit-frame-pointer")
# Debug: no optimisation, so that every report names the line as it is written.
SETTINGS = ("-DCMAKE_BUILD_TYPE=Debug", f"-DCMAKE_CXX_FLAGS={FLAGS}",
            f"-DCMAKE_EXE_LINKER_FLAGS={FLAGS}", f"-DCMAKE_SHARED_LINKER_FLAGS={FLAGS}")
# A frame of a report, from its pc on: the same call again, whatever its number.
REPEATED_FRAME = re.compile(r"^\s*#\d+ 0x[0-9a-f]+ (?P<call>in .*)$")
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


def at_stop(build_dir: Path) -> Path:
    """The library preloaded into a sanitized drawing or viewer that looks for leaks when the
    command stops it (scripts/sanitize/at_stop.cpp), built into build_dir when older than its
    source. Not sanitized itself: it only calls the runtime already there."""
    library = build_dir / "sanitize" / "libat_stop.so"
    if library.is_file() and library.stat().st_mtime_ns >= AT_STOP.stat().st_mtime_ns:
        return library
    library.parent.mkdir(parents=True, exist_ok=True)
    result = subprocess.run(["g++", "-std=c++17", "-O2", "-Wall", "-Wextra", "-Werror", "-shared",
                             "-fPIC", "-pthread", "-o", str(library), str(AT_STOP)],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if result.returncode != 0:
        sys.stderr.write(result.stdout)
        raise Failure(f"{AT_STOP.name} did not build")
    return library


def environment(env: dict[str, str], keep_driver: bool = True,
                stop_check: Path | None = None) -> dict[str, str]:
    """The sanitized program's environment; keep_driver for one that is left to exit by itself
    (where leaks are looked for), not for a command that runs others; stop_check, at_stop()'s
    library, for one that the command may stop."""
    preload = " ".join(filter(None, (kept_gl_driver() if keep_driver else None,
                                     str(stop_check) if stop_check else None)))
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
    the stream and not report files. A run of frames that repeat one another (a recursion's) is
    passed on as its first and a line that counts the rest."""

    def __init__(self) -> None:
        self.read_end, self.fd = os.pipe()
        self.text = ""
        self.told = 0
        self.partial = ""  # of a line not yet ended
        self.repeated: tuple[str, int] | None = None  # the frame a run repeats, and how often
        self.last_data = time.monotonic()
        self.lock = threading.Lock()
        self.thread = threading.Thread(target=self.copy, daemon=True)

    def __enter__(self) -> Reports:
        self.thread.start()
        return self

    def __exit__(self, *exc: object) -> None:
        os.close(self.fd)
        self.thread.join(2)
        self.flush()
        os.close(self.read_end)

    def copy(self) -> None:
        while True:
            chunk = os.read(self.read_end, 65536)
            if not chunk:
                return
            text = chunk.decode(errors="replace")
            with self.lock:
                sys.stderr.write(self.folded(text))
                sys.stderr.flush()
                self.text += text
                self.last_data = time.monotonic()

    def folded(self, text: str) -> str:
        lines = (self.partial + text).split("\n")
        self.partial = lines.pop()
        out = []
        for line in lines:
            frame = REPEATED_FRAME.match(line)
            if frame and self.repeated and self.repeated[0] == frame.group("call"):
                self.repeated = self.repeated[0], self.repeated[1] + 1
                continue
            out += self.run_ended()
            if frame:
                self.repeated = frame.group("call"), 0
            out.append(line + "\n")
        return "".join(out)

    def flush(self) -> None:
        """Passes on what is held: a run's count, a line not yet ended."""
        with self.lock:
            held, self.partial = self.run_ended() + [self.partial], ""
        sys.stderr.write("".join(held))
        sys.stderr.flush()

    def run_ended(self) -> list[str]:
        run, self.repeated = self.repeated, None
        if not run or not run[1]:
            return []
        return [f"    ... the same frame {run[1]} more time{'s' if run[1] > 1 else ''}\n"]

    def tell(self, user_files: Iterable[Path] | None = None) -> bool:
        """Prints the line that says where to look for each report come since the last call;
        whether one came."""
        while time.monotonic() - self.last_data < SETTLE_SECONDS:
            time.sleep(SETTLE_SECONDS / 4)
        self.flush()
        with self.lock:
            new, self.told = self.text[self.told:], len(self.text)
        lines = summary(new, set(user_files or ()))
        for line in lines:
            print(line, file=sys.stderr, flush=True)
        return bool(lines)

"""--sanitize: the library and the drawing built with AddressSanitizer and
UndefinedBehaviorSanitizer, run with the project's suppressions of what Mesa, the X libraries and
GLUT report of themselves, and the first report told as one line naming the user's file and
line. `sanitized COMMAND...` runs a command so and fails where any report was written."""
from __future__ import annotations

import os
import subprocess
import sys
from pathlib import Path
from typing import Iterable

from .processes import shell_status
from .sanitizer_report import summary

ROOT = Path(__file__).resolve().parents[2]
SUPPRESSIONS = ROOT / "scripts" / "sanitize"
FLAGS = "-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
# Debug: no optimisation, so that every report names the line as it is written.
SETTINGS = ("-DCMAKE_BUILD_TYPE=Debug", f"-DCMAKE_CXX_FLAGS={FLAGS}",
            f"-DCMAKE_EXE_LINKER_FLAGS={FLAGS}", f"-DCMAKE_SHARED_LINKER_FLAGS={FLAGS}")
USAGE = "usage: sanitized --flags | COMMAND [ARGS...]"


def environment(env: dict[str, str], reports: Path) -> dict[str, str]:
    """The run's environment: each report goes to a file reports.PID, read once the run ends."""
    log = f"log_path={reports}"
    return {
        **env,
        "ASAN_OPTIONS": f"{log}:halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:"
                        "strict_init_order=1",
        "LSAN_OPTIONS": f"{log}:suppressions={SUPPRESSIONS / 'lsan.supp'}:print_suppressions=0",
        "UBSAN_OPTIONS": f"{log}:halt_on_error=1:print_stacktrace=1:"
                         f"suppressions={SUPPRESSIONS / 'ubsan.supp'}",
    }


def reports_in(build_dir: Path) -> Path:
    return build_dir / "sanitizer-reports" / "report"


def report_files(reports: Path) -> list[Path]:
    return sorted(reports.parent.glob(reports.name + ".*"))


def clear(reports: Path) -> None:
    reports.parent.mkdir(parents=True, exist_ok=True)
    for old in report_files(reports):
        old.unlink()


def tell(reports: Path, user_file: Iterable[Path] | None = None) -> bool:
    """Prints the reports written since clear(), then the line that says where to look; whether
    there was one. Each report is told once."""
    found = report_files(reports)
    for report in found:
        text = report.read_text(errors="replace")
        sys.stderr.write(text)
        line = summary(text, set(user_file or ()))
        if line:
            print(line, file=sys.stderr)
        report.unlink()
    sys.stderr.flush()
    return bool(found)


def main(args: list[str]) -> int:
    if args[:1] in (["-h"], ["--help"]) or not args:
        print(USAGE, file=sys.stdout if args else sys.stderr)
        return 0 if args else 2
    if args == ["--flags"]:
        print(FLAGS)
        return 0
    reports = Path(os.environ.get("TMPDIR", "/tmp")) / f"orvandel-sanitized-{os.getpid()}" / "report"
    clear(reports)
    status = shell_status(subprocess.call(args, env=environment(dict(os.environ), reports)))
    if tell(reports):
        print(f"sanitized: {args[0]}: a sanitizer reported (above)", file=sys.stderr)
        status = status or 1
    reports.parent.rmdir()
    return status

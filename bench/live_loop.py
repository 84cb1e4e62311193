#!/usr/bin/env python3
"""The live loop's speed on the desktop: the time from a save to the new window showing the
change, under `scripts/view --watch` on a private Xvfb, against compiling and linking the same
file by hand with the same flags.

Usage: live_loop.py OUT.json [SAVES]

Writes {"saves": [seconds...], "by_hand": [seconds...]}; bench/table.py makes its rows.
Only the standard library is used (and the project's scripts/run)."""
import json
import os
import re
import shlex
import signal
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "scripts"))

from run.xserver import PrivateDisplay  # noqa: E402
from run.xwindows import window_titled  # noqa: E402

TITLE = "live bench"
DRAWING = """#include <orvandel/core/glut.h>
#include <orvandel/draw/draw.h>
void display()
{
    glClearColor(%s, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    fillEllipse(-0.5f, 0.5f, 0.5f, -0.5f, makeColor(0.8f, 0.8f, 0.5f));
    glutSwapBuffers();
}
int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutInitWindowSize(160, 120);
    glutCreateWindow("%s");
    glutDisplayFunc(display);
    glutMainLoop();
}
"""
COLOURS = [(1, 0, 0), (0, 1, 0), (0, 0, 1), (1, 1, 0), (0, 1, 1), (1, 0, 1)]


def corner(display, window):
    png = subprocess.run(["import", "-window", window, "-crop", "4x4+2+2", "png:-"],
                         env=dict(os.environ, DISPLAY=display), stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL).stdout
    out = subprocess.run(["convert", "png:-", "-format", "%[pixel:p{1,1}]", "info:"], input=png,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout.decode()
    return tuple(int(v) for v in re.findall(r"\d+", out)[:3])


def shows(display, window, rgb):
    got = corner(display, window)
    return len(got) == 3 and all(abs(a - 255 * b) <= 2 for a, b in zip(got, rgb))


def wait(test, seconds, what):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = test()
        if value:
            return value
        time.sleep(0.01)
    raise SystemExit(f"live_loop: no {what} within {seconds} s")


def by_hand(work, source):
    """Compiling and linking the file with the flags and the link line CMake wrote for it."""
    flags = {}
    for line in (work / "CMakeFiles" / "drawing.dir" / "flags.make").read_text().splitlines():
        name, equals, value = line.partition(" = ")
        if equals:
            flags[name] = value
    compiler = re.search(r"CMAKE_CXX_COMPILER:[A-Z]*=(.*)",
                         (work / "CMakeCache.txt").read_text()).group(1)
    link = shlex.split((work / "CMakeFiles" / "drawing.dir" / "link.txt").read_text())
    obj = next(arg for arg in link if arg.endswith(".o"))
    compile_line = [compiler, *shlex.split(flags.get("CXX_DEFINES", "")),
                    *shlex.split(flags.get("CXX_INCLUDES", "")),
                    *shlex.split(flags.get("CXX_FLAGS", "")), "-c", str(source), "-o", obj]
    start = time.monotonic()
    subprocess.run(compile_line, cwd=work, check=True)
    subprocess.run(link, cwd=work, check=True)
    return time.monotonic() - start


def main():
    out = Path(sys.argv[1])
    saves = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    build_dir = Path(os.environ.get("BUILD_DIR") or ROOT / "build")
    with tempfile.TemporaryDirectory() as folder, PrivateDisplay() as display:
        source = Path(folder) / "live_bench.cpp"
        source.write_text(DRAWING % ("0.0f, 0.0f, 0.0f", TITLE))
        env = dict(os.environ, DISPLAY=display.name, BUILD_DIR=str(build_dir))
        view = subprocess.Popen(["bash", str(ROOT / "scripts" / "view"), "--watch", str(source)],
                                env=env, stdout=subprocess.DEVNULL, start_new_session=True)
        times = []
        try:
            window = wait(lambda: window_titled(display.name, TITLE), 300, "first window")
            for number in range(saves):
                rgb = COLOURS[number % len(COLOURS)]
                text = DRAWING % (", ".join(f"{c:.1f}f" for c in rgb), TITLE)
                start = time.monotonic()
                source.write_text(text)
                old = window
                window = wait(lambda: (lambda w: w if w and w != old else None)(
                    window_titled(display.name, TITLE)), 120, "new window")
                wait(lambda: shows(display.name, window, rgb), 30, "new colour")
                times.append(time.monotonic() - start)
                print(f"save {number + 1}: {times[-1]:.2f} s", file=sys.stderr)
        finally:
            os.killpg(view.pid, signal.SIGINT)
            view.wait(30)
        work = build_dir / "one-file" / source.stem
        hand = [by_hand(work, source) for _ in range(5)]
    out.write_text(json.dumps({"saves": times, "by_hand": hand}))
    print(f"save to window: median {statistics.median(times):.2f} s; by hand "
          f"{statistics.median(hand):.2f} s", file=sys.stderr)


if __name__ == "__main__":
    main()

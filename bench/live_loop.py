#!/usr/bin/env python3
"""The live loop's speed on the desktop, side by side in one run, each against compiling and
linking the same file by hand with the same flags (g++, as the drawing's tree records them):

- a save to the new window's first frame showing the change, `scripts/view --watch` on a private
  Xvfb;
- a save to the new PNG showing the change, `scripts/view --watch` without a display;
- `scripts/view examples/first_drawing.cpp` run again with nothing changed, to its picture.

Usage: live_loop.py OUT.json [SAVES]

Each save is followed by one compile and link by hand, into files of its own, so that both sides
share the machine's load, and by the same compile with the precompiled header of the drawing's
first includes that the rebuild loads once it is built (the same link after it): what the header
gains. The rebuild's own share of a save, the build of the saved drawing alone, is measured the
same way. Writes {"saves": [...], "by_hand": [...], "by_hand_pch": [...], "picture_saves": [...],
"picture_by_hand": [...], "picture_by_hand_pch": [...], "again": [...], "rebuild": [...],
"rebuild_by_hand": [...], "rebuild_by_hand_pch": [...]} in seconds; bench/table.py makes its rows (medians and 95th percentiles). scripts/view runs with
Debian's python3 first on the PATH, as scripts/python.sh installs it (a version manager's shim
ahead of it costs its own start-up). Only the standard library is used (and the project's
scripts/run)."""
import json
import os
import signal
import struct
import statistics
import subprocess
import sys
import tempfile
import time
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "scripts"))

from run import build, pch, recorded  # noqa: E402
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


def unfiltered(row, previous, kind, size):
    """A PNG row with its filter undone (size bytes a pixel)."""
    out = bytearray(row)
    for i in range(len(out)):
        left = out[i - size] if i >= size else 0
        up = previous[i]
        corner = previous[i - size] if i >= size else 0
        if kind == 1:
            out[i] = (out[i] + left) & 255
        elif kind == 2:
            out[i] = (out[i] + up) & 255
        elif kind == 3:
            out[i] = (out[i] + (left + up) // 2) & 255
        elif kind == 4:
            guess = left + up - corner
            near_left, near_up, near_corner = abs(guess - left), abs(guess - up), abs(guess - corner)
            best = left if near_left <= near_up and near_left <= near_corner else \
                up if near_up <= near_corner else corner
            out[i] = (out[i] + best) & 255
    return out


def pixel(picture, x=3, y=3):
    """The picture's pixel at (x, y), read here (8-bit RGB or RGBA, not interlaced): a look
    that costs a millisecond, where starting convert costs tens."""
    try:
        data = Path(picture).read_bytes()
    except OSError:
        return ()
    at, idat, header = 8, b"", None
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    if not header or header[2] != 8 or header[3] not in (2, 6) or header[6] != 0:
        return ()
    width, size = header[0], 3 if header[3] == 2 else 4
    stride = width * size
    raw = zlib.decompressobj().decompress(idat, (y + 1) * (stride + 1))
    previous = bytes(stride)
    for row in range(y + 1):
        line = raw[row * (stride + 1):(row + 1) * (stride + 1)]
        if len(line) != stride + 1:
            return ()
        previous = unfiltered(line[1:], previous, line[0], size)
    return tuple(previous[x * size:x * size + 3])


def near(got, rgb):
    return len(got) == 3 and all(abs(a - 255 * b) <= 2 for a, b in zip(got, rgb))


def wait(test, seconds, what, pause=0.01):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        value = test()
        if value:
            return value
        time.sleep(pause)
    raise SystemExit(f"live_loop: no {what} within {seconds} s")


def probe(scratch):
    """bench/window_probe built into scratch: the eye on the window."""
    program = scratch / "window_probe"
    if not program.exists():
        subprocess.run(["c++", "-O2", "-std=c++17", "-o", str(program),
                        str(ROOT / "bench" / "window_probe.cpp"), "-lX11"], check=True)
    return program


def watch_window(program, display, old, rgb):
    """The probe started and connected, looking for a window other than old showing rgb."""
    looking = subprocess.Popen([str(program), TITLE, old or "0", *(str(round(255 * c)) for c in rgb)],
                               env=dict(os.environ, DISPLAY=display), stdout=subprocess.PIPE,
                               text=True)
    if looking.stdout.readline().strip() != "ready":
        raise SystemExit("live_loop: the window probe did not start")
    return looking


def seen(looking):
    """The window the probe saw and when (time.monotonic's clock, in seconds)."""
    line = looking.stdout.readline().split()
    if looking.wait() != 0 or len(line) != 2:
        raise SystemExit("live_loop: no new window showing the change within 120 s")
    return line[0], int(line[1]) / 1e9


def without_depfile(command):
    """The compile without the dependency file the rebuild adds, as a user would type it."""
    at = command.index("-MD")
    return [arg for arg in command[:at] + command[at + 5:] if arg != "-fpch-deps"]


def hand_run(compile_line, link, folders, scratch):
    """The compile and the link, into files of scratch's, timed."""
    obj = str(scratch / "by_hand.o")
    compile_line = list(compile_line)
    compile_line[compile_line.index("-o") + 1] = obj
    link = list(link)
    link[link.index("-o") + 1] = str(scratch / "by_hand")
    link = [obj if arg.endswith(".o") else arg for arg in link]
    start = time.monotonic()
    subprocess.run(compile_line, cwd=folders[0], check=True)
    subprocess.run(link, cwd=folders[1], check=True)
    return time.monotonic() - start


def by_hand(work, source, scratch):
    """Compiling and linking the file as its tree records it (the compile database and the link
    line), by hand into files of scratch's, so that the watched program is left alone; then the
    same with the precompiled header of its first includes that the rebuild uses (built first,
    untimed, where it is not ready). The two times."""
    commands = recorded.read(work, work / "CMakeFiles" / "drawing.dir", source)
    if commands is None:
        raise SystemExit(f"live_loop: no recorded commands in {work}")
    folders = (commands.compile.folder, commands.link[0].folder)
    plain = hand_run(without_depfile(commands.compile.command), commands.link[0].command,
                     folders, scratch)
    made = pch.plan(commands)
    if made is None:
        raise SystemExit(f"live_loop: no precompiled header for {source}")
    if not pch.ready(made) and not pch.build(made):
        raise SystemExit(f"live_loop: the precompiled header of {source} did not build")
    precompiled = hand_run(without_depfile(pch.used(commands).compile.command),
                           commands.link[0].command, folders, scratch)
    return plain, precompiled


def watched(env, source):
    return subprocess.Popen(["bash", str(ROOT / "scripts" / "view"), "--watch", str(source)],
                            env=env, stdout=subprocess.DEVNULL, start_new_session=True)


def ended(view):
    os.killpg(view.pid, signal.SIGINT)
    view.wait(30)


def colour_text(number):
    rgb = COLOURS[number % len(COLOURS)]
    return rgb, DRAWING % (", ".join(f"{c:.1f}f" for c in rgb), TITLE)


def view_env(build_dir, display=None, **settings):
    """scripts/view's environment, on display or with none, Debian's python3 first (above)."""
    env = dict(os.environ, BUILD_DIR=str(build_dir), **settings)
    env.pop("DISPLAY", None)
    if display:
        env["DISPLAY"] = display
    env["PATH"] = "/usr/bin:" + env.get("PATH", "")
    return env


def paired_saves(what, source, folder, build_dir, saves, save):
    """saves saves of source, each timed by save(rgb, text) (which writes the text and returns
    once the change shows) and followed by the same compile and link by hand, without and with
    the precompiled header."""
    times, hand, hand_pch = [], [], []
    for number in range(saves):
        rgb, text = colour_text(number)
        times.append(save(rgb, text))
        plain, precompiled = by_hand(build_dir / "one-file" / source.stem, source, folder)
        hand.append(plain)
        hand_pch.append(precompiled)
        print(f"save to {what} {number + 1}: {times[-1]:.2f} s, by hand {hand[-1]:.2f} s, "
              f"with the precompiled header {hand_pch[-1]:.2f} s", file=sys.stderr)
    return times, hand, hand_pch


def to_window(folder, build_dir, saves):
    """Saves to the new window showing the change, each followed by a compile by hand."""
    with PrivateDisplay() as display:
        source = folder / "live_bench.cpp"
        source.write_text(DRAWING % ("0.0f, 0.0f, 0.0f", TITLE))
        view = watched(view_env(build_dir, display.name), source)
        try:
            window = wait(lambda: window_titled(display.name, TITLE), 300, "first window")
            program = probe(folder)

            def save(rgb, text):
                nonlocal window
                looking = watch_window(program, display.name, window, rgb)
                start = time.monotonic()
                source.write_text(text)
                window, shown = seen(looking)
                return shown - start
            return paired_saves("window", source, folder, build_dir, saves, save)
        finally:
            ended(view)


def changed(path, since):
    try:
        return path.stat().st_mtime_ns != since
    except OSError:
        return False


def to_picture(folder, build_dir, saves):
    """Saves to the new PNG showing the change, without a display."""
    source = folder / "live_picture.cpp"
    source.write_text(DRAWING % ("0.0f, 0.0f, 0.0f", TITLE))
    picture = folder / "live_picture.png"
    view = watched(view_env(build_dir, SCREENSHOT=str(picture)), source)
    try:
        wait(lambda: picture.exists() and near(pixel(str(picture)), (0, 0, 0)), 300,
             "first picture")

        def save(rgb, text):
            before = picture.stat().st_mtime_ns
            start = time.monotonic()
            source.write_text(text)
            wait(lambda: changed(picture, before) and near(pixel(str(picture)), rgb), 60,
                 "new picture", pause=0.001)
            return time.monotonic() - start
        return paired_saves("picture", source, folder, build_dir, saves, save)
    finally:
        ended(view)


def again(folder, build_dir, runs):
    """`scripts/view examples/first_drawing.cpp` with nothing changed since its last run, without
    a display, to its picture."""
    env = view_env(build_dir, SCREENSHOT=str(folder / "again.png"))
    command = ["bash", str(ROOT / "scripts" / "view"), "examples/first_drawing.cpp"]
    subprocess.run(command, cwd=ROOT, env=env, stdout=subprocess.DEVNULL, check=True)
    times = []
    for number in range(runs):
        start = time.monotonic()
        subprocess.run(command, cwd=ROOT, env=env, stdout=subprocess.DEVNULL, check=True)
        times.append(time.monotonic() - start)
        print(f"view again {number + 1}: {times[-1]:.2f} s", file=sys.stderr)
    return times


def rebuild_alone(folder, build_dir, saves):
    """The build of a saved drawing alone, as --watch runs it (scripts/run's build.drawing), each
    followed by a compile by hand: the rebuild's own share of a save."""
    source = folder / "live_rebuild.cpp"
    source.write_text(DRAWING % ("0.0f, 0.0f, 0.0f", TITLE))
    build.drawing(ROOT, build_dir, source, source.name, say=False, precompile=True)

    def save(rgb, text):
        source.write_text(text)
        start = time.monotonic()
        build.drawing(ROOT, build_dir, source, source.name, say=False, precompile=True)
        return time.monotonic() - start
    return paired_saves("rebuild", source, folder, build_dir, saves, save)


def p95(values):
    return statistics.quantiles(values, n=20, method="inclusive")[-1]


def main():
    out = Path(sys.argv[1])
    saves = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    build_dir = Path(os.environ.get("BUILD_DIR") or ROOT / "build")
    with tempfile.TemporaryDirectory() as folder:
        window, window_hand, window_pch = to_window(Path(folder), build_dir, saves)
        picture, picture_hand, picture_pch = to_picture(Path(folder), build_dir, saves)
        runs = again(Path(folder), build_dir, saves)
        rebuild, rebuild_hand, rebuild_pch = rebuild_alone(Path(folder), build_dir, saves)
    out.write_text(json.dumps({"saves": window, "by_hand": window_hand,
                               "by_hand_pch": window_pch, "picture_saves": picture,
                               "picture_by_hand": picture_hand, "picture_by_hand_pch": picture_pch,
                               "again": runs, "rebuild": rebuild, "rebuild_by_hand": rebuild_hand,
                               "rebuild_by_hand_pch": rebuild_pch}))
    for what, times, hand, hand_pch in (("window", window, window_hand, window_pch),
                                        ("picture", picture, picture_hand, picture_pch),
                                        ("rebuild alone", rebuild, rebuild_hand, rebuild_pch)):
        print(f"save to {what}: median {statistics.median(times):.2f} s, p95 {p95(times):.2f} s; "
              f"by hand median {statistics.median(hand):.2f} s, with the precompiled header "
              f"{statistics.median(hand_pch):.2f} s", file=sys.stderr)
    print(f"view again: median {statistics.median(runs):.2f} s, p95 {p95(runs):.2f} s",
          file=sys.stderr)


if __name__ == "__main__":
    main()

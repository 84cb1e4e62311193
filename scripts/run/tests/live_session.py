"""A `scripts/view --watch` session as a learner has one: the command running in a process group
of its own, its output read as it comes, a drawing whose colour sits in a header of its own."""
from __future__ import annotations

import os
import re
import signal
import subprocess
import threading
import time
from pathlib import Path

from conftest import SCRIPTS

ROOT = SCRIPTS.parent

DRAWING = """#include <orvandel/core/glut.h>
#include "colour.h"

void display()
{
    glClearColor(RED, GREEN, BLUE, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glutSwapBuffers();
}

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    SIZE
    glutCreateWindow("live drawing");
    glutDisplayFunc(display);
    glutMainLoop();
}
"""
# The line that a mistake is saved on.
MISTAKE_LINE = 7


def colour_header(rgb: tuple[float, float, float]) -> str:
    return "".join(f"#define {name} {value:.1f}f\n" for name, value in zip(("RED", "GREEN", "BLUE"), rgb))


class Session:
    def __init__(self, folder: Path, args: list[str], env: dict[str, str]) -> None:
        self.folder = folder
        self.drawing = folder / "live_drawing.cpp"
        self.header = folder / "colour.h"
        self.output = ""
        self.lock = threading.Lock()
        self.process = subprocess.Popen(
            ["bash", str(SCRIPTS / "view"), "--watch", str(self.drawing), *args], env=env,
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, start_new_session=True)
        threading.Thread(target=self.read, daemon=True).start()

    def read(self) -> None:
        assert self.process.stdout is not None
        for line in self.process.stdout:
            with self.lock:
                self.output += line

    def said(self) -> str:
        with self.lock:
            return self.output

    def wait_for(self, pattern: str, count: int = 1, seconds: float = 150) -> str:
        """The output once pattern occurs count times in it."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            said = self.said()
            if len(re.findall(pattern, said, re.MULTILINE)) >= count:
                return said
            if self.process.poll() is not None:
                break
            time.sleep(0.1)
        raise AssertionError(f"no {pattern!r} (x{count}) within {seconds} s; it said:\n{self.said()}")

    def save(self, path: Path, text: str, how: str = "in place") -> None:
        """As editors save: writing the file itself, or a temporary file renamed over it."""
        if how == "rename":
            temporary = path.parent / f".{path.name}.swp"
            temporary.write_text(text)
            os.rename(temporary, path)
        else:
            path.write_text(text)

    def interrupt(self) -> int:
        os.killpg(self.process.pid, signal.SIGINT)
        return self.process.wait(20)

    def still_running(self) -> bool:
        """Whether a process of the session's group still runs. One that has ended but is not
        yet reaped does not count: a compiler's own child, orphaned by Ctrl-C, waits there for
        the system's init to reap it, which in a container may take its time."""
        for stat in Path("/proc").glob("[0-9]*/stat"):
            try:
                fields = stat.read_text().rsplit(")", 1)[1].split()
            except (OSError, IndexError):
                continue  # gone meanwhile
            if int(fields[2]) == self.process.pid and fields[0] != "Z":
                return True
        return False

    def close(self) -> None:
        if self.still_running():
            os.killpg(self.process.pid, signal.SIGKILL)
        self.process.wait(10)


def start(folder: Path, args: list[str], env: dict[str, str], rgb: tuple[float, float, float],
          sized: bool = True) -> Session:
    """The session of a drawing in rgb; sized, it sets its window's size itself (which GLUT's
    -geometry then does not override), else leaves it to GLUT."""
    (folder / "colour.h").write_text(colour_header(rgb))
    size = "glutInitWindowSize(200, 150);" if sized else "// GLUT's size"
    (folder / "live_drawing.cpp").write_text(DRAWING.replace("SIZE", size))
    return Session(folder, args, env)


def pixel(picture: str, display: str | None = None, x: int = 5, y: int = 5) -> tuple[int, ...]:
    """The colour at (x, y) of a PNG, or with display of the window whose id picture is."""
    env = dict(os.environ, **({"DISPLAY": display} if display else {}))
    source = ["import", "-window", picture, "png:-"] if display else None
    if source:
        png = subprocess.run(source, env=env, stdout=subprocess.PIPE, check=True).stdout
        out = subprocess.run(["convert", "png:-", "-format", f"%[pixel:p{{{x},{y}}}]", "info:"],
                             input=png, stdout=subprocess.PIPE, check=True).stdout
    else:
        out = subprocess.run(["convert", picture, "-format", f"%[pixel:p{{{x},{y}}}]", "info:"],
                             stdout=subprocess.PIPE, check=True).stdout
    return tuple(int(value) for value in re.findall(r"\d+", out.decode())[:3])

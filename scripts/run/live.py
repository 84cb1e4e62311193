"""--watch: build and show again on every save. A good build replaces what is shown (the window,
in the same place and size, or the PNG); a failed one prints the compiler's messages and leaves
the last good build showing."""
from __future__ import annotations

import re
import socket
import subprocess
import sys
import threading
import time
from pathlib import Path
from typing import Any, Callable, Protocol

from . import warm
from .failure import Failure
from .inotify import Watcher
from .processes import ended, stop
from .screenshot import LIBRARY
from .xwindows import new_window, wait_for_window, xwininfo


class Shown(Protocol):
    """Where good builds go. show() may raise a Failure, which leaves the last one shown."""
    last_good: str  # says what still shows the last good build

    def show(self, target: Any) -> None: ...
    def failed(self, messages: str) -> None: ...  # a build failed with these messages
    def idle(self) -> None: ...
    def close(self) -> None: ...


def window_geometry(display: str, window: str) -> str | None:
    """The window's place and size as GLUT's -geometry takes it (WxH+X+Y), as xwininfo gives it
    for just that use."""
    match = re.search(r"^\s*-geometry\s+(\S+)", xwininfo(display, "-id", window), re.MULTILINE)
    return match.group(1) if match else None


def first_frame(program: Any, told: socket.socket, seconds: float, who: str) -> None:
    """Returns once the program has swapped its first frame, as the preloaded recorder tells
    on told; a Failure where it ends first or draws none within the time."""
    told.settimeout(seconds)
    try:
        byte = told.recv(1)
    except socket.timeout:
        raise Failure(f"{who} drew no frame within {seconds:g} s; stopped it") from None
    if not byte:
        try:
            program.wait(2)  # the stream closed as it ended
        except subprocess.TimeoutExpired:
            pass
        how = ended(program.returncode) if program.returncode is not None else "stopped"
        raise Failure(f"{who} {how} before drawing a frame")


class InWindow:
    """The newest good build runs in a window on the display; the next one opens where that
    window is, at its size, and the old one is stopped once the new one has drawn its first
    frame, so that a window is always there, and a new build that fails to start leaves the
    old one showing."""
    last_good = "the window shows the last good build"

    def __init__(self, display: str, env: dict[str, str],
                 on_end: Callable[[Any], None],
                 recorder: Callable[[Any], Path],
                 start: Callable[[Any], warm.Start] = lambda target: warm.plain_start) -> None:
        self.display, self.env = display, env
        self.program: Any = None  # a Popen, or a process of the warm start's
        self.window: str | None = None
        self.on_end = on_end  # told when a shown program ends by itself
        self.recorder = recorder  # the folder of the recorder that tells a target's first frame
        self.start = start  # how a target is started
        self.asked: tuple[threading.Thread, dict[str, Any]] | None = None

    def building(self) -> None:
        """A build begins: what the next start asks of the display (the window's place and size,
        the windows there before it) is asked meanwhile, since each question is a run of
        xwininfo."""
        window = self.window if self.program and self.program.poll() is None else None
        answers: dict[str, Any] = {}

        def ask() -> None:
            answers["geometry"] = window_geometry(self.display, window) if window else None
            answers["find"] = new_window(self.display)
        self.asked = (threading.Thread(target=ask, daemon=True), answers)
        self.asked[0].start()

    def display_now(self) -> tuple[str | None, Callable[[], str | None]]:
        """The window's place and size, and how to find the next window: as asked while the
        build ran, or now."""
        asked, self.asked = self.asked, None
        if asked:
            asked[0].join()
            if "find" in asked[1]:
                return asked[1]["geometry"], asked[1]["find"]
        geometry = None
        if self.program and self.program.poll() is None and self.window:
            geometry = window_geometry(self.display, self.window)
        return geometry, new_window(self.display)

    def show(self, target: Any) -> None:
        command = [str(target.program), *target.args]
        geometry, find = self.display_now()
        if geometry:
            command[1:1] = ["-geometry", geometry]
        library = (self.recorder(target) / LIBRARY).resolve()
        ours, theirs = socket.socketpair()
        # After what is preloaded already: the sanitizers' runtime has to come first.
        preload = " ".join(p for p in (self.env.get("LD_PRELOAD", ""), str(library)) if p)
        env = {**self.env, "LD_PRELOAD": preload}
        try:
            program = self.start(target)(command, env, target.stderr,
                                         {"ORVANDEL_FIRST_SWAP_FD": theirs.fileno()})
        finally:
            theirs.close()
        try:
            first_frame(program, ours, target.window_wait, target.shown_as)
            window = wait_for_window(program, find, target.window_wait, target.shown_as,
                                     poll=0.02)
        except BaseException:
            stop(program)
            raise
        finally:
            ours.close()
        self.close()
        self.program, self.window = program, window

    def failed(self, messages: str) -> None:
        pass  # the old window stays

    def idle(self) -> None:
        if self.program and self.program.poll() is not None:
            ended, self.program, self.window = self.program, None, None
            self.on_end(ended)

    def close(self) -> None:
        stop(self.program)
        self.program = None


class AsPicture:
    """Without a display: each good build is run on a virtual display and its window saved over
    the PNG, which an editor's image preview then shows again."""

    def __init__(self, take: Callable[[Any], str]) -> None:
        self.take = take  # saves the target's picture and gives where
        self.picture = "the picture"

    @property
    def last_good(self) -> str:
        return f"{self.picture} still shows the last good build"

    def show(self, target: Any) -> None:
        self.picture = self.take(target)

    def failed(self, messages: str) -> None:
        pass  # the old picture stays

    def idle(self) -> None:
        pass

    def close(self) -> None:
        pass


def named(paths: list[Path], one: str, more: str) -> str:
    """The files by name, with the verb that fits their number."""
    return f"{', '.join(path.name for path in paths)} {one if len(paths) == 1 else more}"


class Loop:
    """The watch loop's parts: build() gives a good build's target (a Failure, its message
    printed, where it failed), shown takes it; watched() gives the folders to watch (plain ones
    and ones with all below them), wanted() which changed paths count, and sources() the files
    the last build read, drawing the one among them that a build cannot start without. A build
    that changes what is watched (a header included or no longer) watches anew, and builds again
    if one of them changed meanwhile."""

    def __init__(self, build: Callable[[], Any],
                 watched: Callable[[], tuple[set[Path], set[Path]]],
                 wanted: Callable[[Path], bool], shown: Shown,
                 sources: Callable[[], set[Path]] = set, drawing: Path | None = None) -> None:
        self.build, self.watched, self.wanted, self.shown = build, watched, wanted, shown
        self.sources, self.drawing = sources, drawing
        self.good = False
        self.started = 0
        self.gone: set[Path] = set()  # of the sources, those deleted or renamed away, as told

    def once(self) -> None:
        self.started = time.time_ns()
        try:
            self.shown.show(self.build())
            self.good = True
        except Failure as failure:
            told = failure.told("view")
            if told:
                print(told, file=sys.stderr)
            self.shown.failed(told)
            if self.good:
                print(f"view: {self.shown.last_good}; fix it and save again", file=sys.stderr)
            else:
                print("view: no good build yet; fix it and save again", file=sys.stderr)
        sys.stderr.flush()
        sys.stdout.flush()

    def changed_since_build(self) -> bool:
        for path in self.sources():
            try:
                if path.stat().st_mtime_ns >= self.started:
                    return True
            except OSError:
                continue
        return False

    def settled(self, changed: set[Path]) -> bool:
        """Tells what the changes did, once they settled: a source that is gone (and waits for
        it), one that is back, one saved; whether to build again. A change that settled with
        the file there again (an editor's save by delete and write) is a save. No build while
        the drawing is gone; a save while a header is gone builds, since the drawing may no
        longer include it."""
        gone = {path for path in self.sources() if not path.exists()}
        newly_gone = sorted(gone - self.gone)
        back = sorted(path for path in self.gone - gone if path.exists())
        self.gone = gone
        if newly_gone:
            print(f"view: {named(newly_gone, 'is', 'are')} gone; waiting for "
                  f"{'it' if len(newly_gone) == 1 else 'them'} to come back", flush=True)
        if self.drawing in gone:
            return False
        saved = sorted(path for path in changed if path.exists() and path not in back)
        if back:
            print(f"view: {named(back, 'is', 'are')} back; building again", flush=True)
        elif saved:
            print(f"view: {', '.join(path.name for path in saved)} changed; building again",
                  flush=True)
        return bool(back or saved)

    def run(self, after_first: Callable[[], None] = lambda: None) -> int:
        """Until a signal ends it; leaving stops the program shown and the watches. The watches
        start ahead of the first build, so that no save is missed; after_first() is called once
        that build is done."""
        folders = self.watched()
        watcher = Watcher(*folders).__enter__()
        try:
            self.once()
            after_first()
            while True:
                if self.watched() != folders:
                    folders = self.watched()
                    watcher.close()
                    watcher = Watcher(*folders).__enter__()
                    if self.changed_since_build():
                        self.once()
                        continue
                changed = watcher.wait(self.wanted, idle=self.shown.idle)
                if self.settled(changed):
                    self.once()
        finally:
            watcher.close()
            self.shown.close()

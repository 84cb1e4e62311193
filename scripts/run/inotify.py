"""Changes to files, as the kernel's inotify reports them through inotifywait (inotify-tools):
one change for each save, however the editor saves and however many saves come together."""
from __future__ import annotations

import os
import select
import subprocess
import time
from pathlib import Path
from typing import Callable, Iterable

from .failure import Failure
from .processes import stop, tied

# A save in place ends with close_write; a temporary file renamed over the original (vim,
# VS Code) arrives as moved_to; a file deleted or renamed away, as delete or moved_from. The
# folders are watched, not the files, since a rename replaces the file a watch on it would follow.
EVENTS = ("close_write", "moved_to", "delete", "moved_from")
QUIET_SECONDS = 0.05  # saves closer together than this give one build
START_SECONDS = 10


class Watcher:
    """`with Watcher(folders) as watcher:` watches the folders (recursive ones with all below
    them) from the moment the block starts; watcher.wait(wanted) gives the changed paths once
    some change that wanted(path) accepts has settled."""

    def __init__(self, folders: Iterable[Path], recursive: Iterable[Path] = ()) -> None:
        # A folder that is gone (a header's, since removed) has nothing left to watch.
        self.groups = [(sorted(f for f in set(folders) if f.is_dir()), False),
                       (sorted(f for f in set(recursive) if f.is_dir()), True)]
        self.processes: list[subprocess.Popen] = []
        self.pending = ""

    def __enter__(self) -> Watcher:
        try:
            for folders, recursive in self.groups:
                if folders:
                    self.processes.append(start(folders, recursive))
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc: object) -> None:
        self.close()

    def close(self) -> None:
        for process in self.processes:
            stop(process)
        self.processes = []

    def wait(self, wanted: Callable[[Path], bool],
             idle: Callable[[], None] = lambda: None, idle_seconds: float = 0.5) -> set[Path]:
        """Blocks until a wanted path changed and no further change came for QUIET_SECONDS;
        idle() is called every idle_seconds meanwhile."""
        changed: set[Path] = set()
        while True:
            paths = self.read(QUIET_SECONDS if changed else idle_seconds)
            if paths is None:
                if changed:
                    return changed
                idle()
                continue
            changed |= {path for path in paths if wanted(path)}

    def read(self, seconds: float) -> list[Path] | None:
        """The paths of the events that come within the time; None when none came."""
        outs = {process.stdout.fileno(): process for process in self.processes
                if process.stdout}
        deadline = time.monotonic() + seconds
        paths: list[Path] = []
        while True:
            left = deadline - time.monotonic()
            ready = select.select(list(outs), [], [], max(left, 0))[0] if left > 0 else []
            if not ready:
                return paths or None
            for fd in ready:
                chunk = os.read(fd, 65536).decode(errors="replace")
                if not chunk:
                    raise Failure("inotifywait stopped watching the files")
                self.pending += chunk
                *lines, self.pending = self.pending.split("\n")
                paths.extend(Path(line) for line in lines if line)
            if paths:
                return paths


def start(folders: list[Path], recursive: bool) -> subprocess.Popen:
    command = ["inotifywait", "--monitor", "--format", "%w%f"]
    for event in EVENTS:
        command += ["--event", event]
    if recursive:
        command.append("--recursive")
    command += ["--", *(f"{folder}/" for folder in folders)]
    try:
        process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                   stdin=subprocess.DEVNULL, **tied())
    except FileNotFoundError:
        raise Failure("--watch needs inotifywait (package inotify-tools)") from None
    # Changes count once the watches are set up, as inotifywait says on its error stream.
    assert process.stderr is not None
    said = ""
    deadline = time.monotonic() + START_SECONDS
    while "Watches established" not in said:
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([process.stderr], [], [], left)[0]:
            break
        chunk = os.read(process.stderr.fileno(), 4096).decode(errors="replace")
        if not chunk:
            break
        said += chunk
    if "Watches established" not in said:
        stop(process)
        raise Failure(f"inotifywait could not watch {', '.join(map(str, folders))}: "
                      f"{said.strip()}")
    return process

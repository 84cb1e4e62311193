"""The warm start of --watch on Linux: each new build of a drawing is also linked as a shared
object, and started by a launcher (live/warm_start.cpp) that has loaded GL, GLUT and Mesa's
driver once, as a fork of it that loads the drawing and calls its main. A plain start spends
most of its time loading the driver; the program is otherwise the same: its arguments, its
environment, its folder, the terminal's standard streams, its exit status or the signal that
ended it. Where the launcher cannot be built or started, or a build is not one it can start
(another compiler than g++ or clang++, the sanitizers), programs start as they always do."""
from __future__ import annotations

import os
import shlex
import signal
import socket
import struct
import subprocess
import time
from pathlib import Path
from typing import Any, Callable, Dict, Optional

from . import recorded
from .processes import tied

LAUNCHER = "warm_start"
LAUNCHER_LOG = "warm_start.log"
# Beside the drawing's tree's own object and program: the object compiled to be linked into a
# shared object, and that shared object.
FOLDER = "warm"
SHARED_BUILT = "orvandel-shared-built"  # when the last good build of the shared object began
READY_SECONDS = 10
# The compilers whose objects and link lines the shared build knows.
COMPILERS = ("GNU", "Clang")

# How a program is started: (command, env, stderr, fds) to a Popen or a process of the
# launcher's; fds are descriptors passed to the program, each with the environment variable
# that tells it the number.
Start = Callable[[list, Dict[str, str], Optional[int], Dict[str, int]], Any]


def plain_start(command: list[str], env: dict[str, str], stderr: int | None,
                fds: dict[str, int]) -> subprocess.Popen:
    """A program started as a process of its own, tied to this one (processes.tied)."""
    env = {**env, **{name: str(fd) for name, fd in fds.items()}}
    return subprocess.Popen(command, env=env, stderr=stderr, pass_fds=tuple(fds.values()),
                            **tied())


def shared_object(work: Path) -> Path:
    return work / FOLDER / "drawing.so"


def shared_commands(commands: recorded.Commands, work: Path) -> recorded.Commands | None:
    """The tree's compile with position-independent code, into an object of its own (the
    dependency file the same as the tree's, so that make and the watch read what the last
    compile read), and its link made a shared object of the same inputs, a main required. The
    link runs the linker itself, as the driver would, without the C++ runtime and the maths
    library, which the launcher has loaded (most of a link's time is reading them): the names
    left to them are checked against the launcher before a start (Starter). Where the driver
    does not say how it links, the driver links, all libraries read and no name left undefined.
    None where the commands are not of the shape that a shared build can be made of."""
    command = commands.compile.command
    if "-o" not in command[:-1]:
        return None
    at = command.index("-o")
    output = command[at + 1]
    pic_object = str(work / FOLDER / "drawing.o")
    compile_step = recorded.Step([*command[:at], "-fPIC", "-o", pic_object, *command[at + 2:]],
                                 commands.compile.folder)
    object_path = Path(commands.compile.folder, output).resolve()
    links = [step for step in commands.link if "-o" in step.command[:-1]]
    if len(commands.link) != 1 or len(links) != 1:
        return None
    link = links[0]
    line = [pic_object if not arg.startswith("-") and Path(link.folder, arg).resolve() == object_path
            else arg for arg in link.command]
    if pic_object not in line:
        return None
    at = line.index("-o")
    line[at:at + 2] = ["-shared", "-Wl,--no-undefined", "-Wl,--require-defined=main", "-o",
                       str(shared_object(work))]
    line = [arg for arg in line if arg not in ("-pie", "-rdynamic")]
    direct = linker_line(line, link.folder)
    if direct:
        line = [arg for arg in direct if arg not in LOADED and arg != "--no-undefined"]
    return recorded.Commands(compile_step, (recorded.Step(line, link.folder),), commands.depfile)


# What every drawing links that the launcher has loaded already: the C++ runtime, the maths
# library, GCC's shared runtime.
LOADED = ("-lstdc++", "-lm", "-lgcc_s")


def undefined(shared: Path) -> list[str] | None:
    """The names that the shared object needs defined elsewhere, from its dynamic symbol table
    (weak ones left out: they may stay so); None where it is not a 64-bit little-endian ELF
    file as the linker writes one here. Read here: nm loads every linker plugin it finds, which
    costs more than the link saves."""
    try:
        data = shared.read_bytes()
        if data[:6] != b"\x7fELF\x02\x01":
            return None
        offset, = struct.unpack_from("<Q", data, 0x28)  # e_shoff
        size, count = struct.unpack_from("<HH", data, 0x3A)  # e_shentsize, e_shnum
        sections = [struct.unpack_from("<IIQQQQIIQQ", data, offset + i * size) for i in range(count)]
        names: list[str] = []
        for _, kind, _, _, at, length, link, _, _, entry in sections:
            if kind != 11 or not entry:  # SHT_DYNSYM
                continue
            strings_at = sections[link][4]
            for symbol in range(at, at + length, entry):
                name, info, _, index = struct.unpack_from("<IBBH", data, symbol)
                if name and index == 0 and info >> 4 == 1:  # undefined, STB_GLOBAL
                    end = data.index(b"\0", strings_at + name)
                    names.append(data[strings_at + name:end].decode())
        return names
    except (OSError, struct.error, IndexError, ValueError):
        return None


# The linker's own commands, as the compiler driver answers -### for a link line; kept for the
# loop's life, since the driver, its specs and the link-time optimiser's plugin cost a save
# more than the linker does.
_LINKER_LINES: dict[tuple[str, ...], list[str] | None] = {}


def linker_line(command: list[str], folder: Path) -> list[str] | None:
    """The command that the driver runs to link command, the link-time optimiser's plugin left
    out: a drawing's objects are not made for it. None where the driver does not say, or the
    link asks for that optimiser."""
    asked_for = tuple(command)
    if asked_for not in _LINKER_LINES:
        _LINKER_LINES[asked_for] = None
        if not any(arg.startswith(("-flto", "-fuse-linker-plugin")) for arg in command):
            try:
                asked = subprocess.run([*command, "-###"], cwd=folder, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.PIPE, text=True, errors="replace",
                                       timeout=60)
            except (OSError, subprocess.TimeoutExpired):
                asked = None
            jobs = [line for line in asked.stderr.splitlines() if line.startswith(" ")] \
                if asked and asked.returncode == 0 else []
            if jobs:
                _LINKER_LINES[asked_for] = without_plugin(shlex.split(jobs[-1]))
    return _LINKER_LINES[asked_for]


def without_plugin(line: list[str]) -> list[str]:
    kept: list[str] = []
    skip = False
    for arg in line:
        if skip:
            skip = False
        elif arg == "-plugin":
            skip = True  # and its path
        elif not arg.startswith("-plugin-opt"):
            kept.append(arg)
    return kept


def usable(work: Path) -> bool:
    """Whether the drawing's tree is one whose builds the launcher can start."""
    configured = recorded.compiler(work)
    return configured is not None and configured[1] in COMPILERS


def run_shared(commands: recorded.Commands, work: Path, verbose: bool = False,
               prepare: Callable[[recorded.Commands], recorded.Commands] = lambda c: c
               ) -> tuple[int, str]:
    """Compiles and links the shared object; as recorded.run, prepare turning the commands
    into the ones run (a precompiled header taken on). A link that fails where the
    program's would not is not the drawing's fault: the program is then built as it always is,
    and started plainly, with no shared object to start."""
    shared = shared_commands(commands, work)
    target = shared_object(work)
    target.unlink(missing_ok=True)
    if shared is None:
        return recorded.run(prepare(commands), verbose)
    shared = prepare(shared)
    (work / FOLDER).mkdir(exist_ok=True)
    status, log = recorded.run(recorded.Commands(shared.compile, (), shared.depfile), verbose)
    if status != 0:
        return status, log
    link, *rest = shared.link
    status, link_log = recorded.run(recorded.Commands(link, tuple(rest), shared.depfile), verbose)
    if status == 0:
        return status, log + link_log
    target.unlink(missing_ok=True)
    return recorded.run(prepare(commands), verbose)


class LauncherGone(Exception):
    """The launcher ended, or said what it should not."""


class Launcher:
    """The launcher process and its control socket: programs started through it, their ends
    told as they come."""

    def __init__(self, path: Path, env: dict[str, str]) -> None:
        self.ours, theirs = socket.socketpair(socket.AF_UNIX, socket.SOCK_SEQPACKET)
        self.env_key = key(env)
        self.running: dict[int, WarmProcess] = {}
        self.gone = False
        try:
            self.process = subprocess.Popen([str(path), str(theirs.fileno())], env=env,
                                            pass_fds=(theirs.fileno(),),
                                            stdin=subprocess.DEVNULL,
                                            stdout=subprocess.DEVNULL,
                                            **tied(death_signal=signal.SIGTERM))
        finally:
            theirs.close()
        try:
            words = self.next(READY_SECONDS)
        except LauncherGone:
            words = None
        if words != ["ready"]:
            self.close()
            raise LauncherGone()

    def next(self, seconds: float | None) -> list[str] | None:
        """The next message's words; None where none came within the time."""
        self.ours.settimeout(seconds)
        try:
            data = self.ours.recv(65536)
        except (socket.timeout, BlockingIOError):
            return None
        except OSError:
            data = b""
        if not data:
            self.died()
            raise LauncherGone()
        return data.decode(errors="replace").split("\0")[:-1]

    def pump(self, seconds: float | None = 0) -> None:
        """Takes in what the launcher said, waiting for a first message up to seconds."""
        while not self.gone:
            try:
                words = self.next(seconds)
            except LauncherGone:
                return
            if words is None:
                return
            seconds = 0
            self.kept(words)

    def kept(self, words: list[str]) -> None:
        """An end the launcher told, kept for its program."""
        if len(words) == 3 and words[0] == "ended":
            program = self.running.pop(int(words[1]), None)
            if program is not None:
                program.returncode = returncode(int(words[2]))

    def send(self, words: list[str], fds: list[int] | None = None) -> None:
        """A message of words, each ended by a NUL, with the descriptors fds; LauncherGone where
        the launcher is gone."""
        message = b"".join(word.encode() + b"\0" for word in words)
        try:
            if fds:
                socket.send_fds(self.ours, [message], fds)
            else:
                self.ours.send(message)
        except OSError:
            self.died()
            raise LauncherGone() from None

    def died(self) -> None:
        """The launcher is gone, and its programs with it (they die with it)."""
        self.gone = True
        for program in self.running.values():
            program.returncode = -signal.SIGKILL
        self.running.clear()

    def missing(self, names: list[str]) -> list[str]:
        """Of names, those that nothing the launcher has loaded defines."""
        self.send(["resolve", *names])
        return self.reply("missing")

    def reply(self, kind: str) -> list[str]:
        """The words after kind of the launcher's next message of that kind; the ends told
        meanwhile are kept for their programs."""
        while True:
            words = self.next(READY_SECONDS)
            if words is None:
                self.close()
                raise LauncherGone()
            if words and words[0] == kind:
                return words[1:]
            self.kept(words)

    def start(self, shared: Path, command: list[str], env: dict[str, str],
              stderr: int | None, fds: dict[str, int]) -> WarmProcess:
        """The program command[0] as it would run, its code from shared."""
        streams = [0, 1, 2 if stderr is None else stderr]
        words = ["run", str(shared), os.getcwd(), str(len(command)), *command,
                 str(len(env)), *(f"{name}={value}" for name, value in env.items()),
                 str(len(fds)), *fds]
        self.send(words, [*streams, *fds.values()])
        # What ends before the start is told is kept for the program it will be.
        started = self.reply("started")
        if len(started) != 1:
            self.close()
            raise LauncherGone()
        pid = int(started[0])
        if pid == 0:
            raise LauncherGone()
        program = WarmProcess(self, pid, command)
        self.running[pid] = program
        return program

    def signal(self, pid: int, number: int) -> None:
        try:
            self.send(["signal", str(pid), str(int(number))])
        except LauncherGone:
            pass  # and its programs with it

    def close(self) -> None:
        self.ours.close()
        try:
            self.process.wait(5)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.died()


def returncode(status: int) -> int:
    """A wait status as Popen's returncode: the exit status, or minus the signal."""
    return -os.WTERMSIG(status) if os.WIFSIGNALED(status) else os.WEXITSTATUS(status)


def key(env: dict[str, str]) -> tuple[str, str]:
    """What of the environment the launcher's libraries were loaded by: a program to be started
    with other ones needs a launcher of its own."""
    return env.get("LD_PRELOAD", ""), env.get("LD_LIBRARY_PATH", "")


class WarmProcess:
    """A program started by the launcher, with the part of Popen's surface that the watch loop
    uses."""

    def __init__(self, launcher: Launcher, pid: int, args: list[str]) -> None:
        self.launcher, self.pid, self.args = launcher, pid, args
        self.returncode: int | None = None

    def poll(self) -> int | None:
        if self.returncode is None:
            self.launcher.pump(0)
        return self.returncode

    def wait(self, timeout: float | None = None) -> int:
        deadline = None if timeout is None else time.monotonic() + timeout
        while self.returncode is None:
            left = None if deadline is None else deadline - time.monotonic()
            if left is not None and left <= 0:
                raise subprocess.TimeoutExpired(self.args, timeout or 0)
            self.launcher.pump(left)
        return self.returncode

    def send_signal(self, number: int) -> None:
        if self.poll() is None:
            self.launcher.signal(self.pid, number)

    def terminate(self) -> None:
        self.send_signal(signal.SIGTERM)

    def kill(self) -> None:
        self.send_signal(signal.SIGKILL)


class Starter:
    """Starts the watch loop's programs: through the launcher where the target was built as a
    shared object and the launcher runs (started at the first such program, and again for a
    program of another environment, or after it ended), else plainly. build_launcher gives the
    launcher's path, None where it cannot be built; build_program builds the program itself,
    for a build made as a shared object alone that the launcher then cannot start."""

    def __init__(self, build_launcher: Callable[[], Path | None],
                 build_program: Callable[[], Any]) -> None:
        self.build_launcher, self.build_program = build_launcher, build_program
        self.path: Path | None = None
        self.launcher: Launcher | None = None
        self.failed = False  # the launcher could not be built or started: plain starts from now

    def ready(self, build_dir: Path) -> bool:
        """Whether the next build is to be made for the launcher: it is built (once the build
        tree is configured, on the first call after) and has not failed."""
        if self.failed or not (build_dir / "CMakeCache.txt").is_file():
            return False
        if self.path is None:
            self.path = self.build_launcher()
            self.failed = self.path is None
        return not self.failed

    def start(self, shared: Path | None) -> Start:
        """How to start a program whose shared object is shared (None for one without)."""
        def start(command: list[str], env: dict[str, str], stderr: int | None,
                  fds: dict[str, int]) -> Any:
            if shared is not None and shared.is_file():
                launcher = self.launched(env)
                if launcher is not None:
                    try:
                        names = undefined(shared)
                        # A name nothing defines: the program's own link says which, and where.
                        if names is not None and not launcher.missing(names):
                            return launcher.start(shared, command, env, stderr, fds)
                    except LauncherGone:
                        self.launcher = None
                        self.failed = True
                self.build_program()  # the program is older than this build
            return plain_start(command, env, stderr, fds)
        return start

    def launched(self, env: dict[str, str]) -> Launcher | None:
        if self.failed or self.path is None:
            return None
        if self.launcher is not None and (self.launcher.gone or self.launcher.env_key != key(env)):
            self.launcher.close()
            self.launcher = None
        if self.launcher is None:
            try:
                self.launcher = Launcher(self.path, env)
            except (LauncherGone, OSError):
                self.failed = True
                return None
        return self.launcher

    def close(self) -> None:
        if self.launcher is not None:
            self.launcher.close()
            self.launcher = None


def launcher_path(build_dir: Path) -> Path:
    return build_dir / "live" / LAUNCHER


def build_launcher(root: Path, build_dir: Path) -> Path | None:
    """The launcher in the build tree, built unless it is newer than its sources; None where it
    does not build (its log then in the tree)."""
    path = launcher_path(build_dir)
    try:
        made = path.stat().st_mtime_ns
        if all(source.stat().st_mtime_ns <= made for source in (root / "live").iterdir()):
            return path
    except OSError:
        pass
    result = subprocess.run(["cmake", "--build", str(build_dir), "--target", LAUNCHER],
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                            errors="replace")
    (build_dir / LAUNCHER_LOG).write_text(f"$ {shlex.join(result.args)}\n{result.stdout}")
    return path if result.returncode == 0 and path.is_file() else None

"""Building the viewer, the library and a one-file drawing with CMake; a drawing built before is
compiled and linked again with the commands its tree recorded, without CMake's or make's start-up.
Quiet: one line says what is built, the compiler's own messages are shown (a failure's in full,
and warnings), and the whole log goes to a file of the build folder, or with verbose to stderr
as it comes."""
from __future__ import annotations

import os
import re
import subprocess
import sys
from pathlib import Path

from . import modules, pch, recorded, warm
from .failure import Failure
from .hints import header_hints
from .settings import ROOT

# The compiler's and linker's own words are what is left without these lines of CMake's and
# make's, and the commands that the fast rebuild logs ("$ ...").
PROGRESS = re.compile(r"^\[ *[0-9]+%\]|^g?make(\[[0-9]+\])?: |^Consolidate compiler generated|"
                      r"^-- |^Re-run|^(Building|Linking) [A-Z]+ |^Scanning dependencies|"
                      r"^Built target |^Dependee |^\$ ")
# A failed build whose log is all progress lines (make's own errors) shows this many of its last.
TAIL_LINES = 20
# What CMake or make cannot take in a source's path: CMake's list separator, quote and escape,
# make's comment, rule and pattern characters, and "|", which breaks the rule of the object; and
# whatever is not printable (a tab, a line break, a byte that is not UTF-8).
UNBUILDABLE = '";\\#:%|'
# Written into a drawing's tree once its configure succeeded, with the drawing's path: a
# configure that failed or was interrupted leaves none, and the next build configures again.
CONFIGURED = "orvandel-configured"
# Its time is when the last good build of the drawing began: a later change to one of the files
# it read makes the program stale.
BUILT = "orvandel-built"
# In the build folder, its time when the last good build of the library began; a later change to
# a file of the library's folders, or to a file its configure read, builds the library again.
LIBRARY_BUILT = "orvandel-library-built"
# The whole logs, in the build folder: the library's, the viewer's and the recorder's (a
# drawing's is one-file/<name>.log).
LIBRARY_LOG = "library.log"
VIEWER_LOG = "viewer.log"
RECORDER_LOG = "recorder.log"
NO_MAIN = re.compile(r"undefined reference to .main'|undefined symbol: _?main$|"
                     r'"_main", referenced from|required symbol .main. not defined', re.MULTILINE)


def jobs() -> str:
    return str(len(os.sched_getaffinity(0)))


def logged(command: list[str], verbose: bool = False) -> tuple[int, str]:
    """Runs a command with its output and errors kept together; verbose also shows them on
    stderr as they come."""
    if not verbose:
        result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                text=True, errors="replace")
        return result.returncode, result.stdout
    with subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                          errors="replace") as process:
        assert process.stdout is not None
        lines = []
        for line in process.stdout:
            sys.stderr.write(line)
            sys.stderr.flush()
            lines.append(line)
    return process.returncode, "".join(lines)


def announce(what: str) -> None:
    """The one line that says what is being built, while it builds."""
    print(f"Building {what}...", flush=True)


def kept(log_file: Path, log: str) -> str:
    """Writes the log to log_file; the words of a failure's message that say where it is."""
    log_file.parent.mkdir(parents=True, exist_ok=True)
    log_file.write_text(log)
    return f"the whole log is in {log_file}"


def viewer(root: Path, build_dir: Path, settings: tuple[str, ...] = (),
           verbose: bool = False, say: bool = True) -> Path:
    """Configures and builds the whole project for the viewer; settings are more cmake -D
    options (the sanitizers' flags); say, the line that says it builds."""
    if say:
        announce("the viewer")
    log = ""
    for command in (["cmake", "-S", str(root), "-B", str(build_dir), "-DBUILD_TESTING=OFF",
                     *settings], ["cmake", "--build", str(build_dir), "-j", jobs()]):
        status, output = logged(command, verbose)
        log += output
        if status != 0:
            where = kept(build_dir / VIEWER_LOG, log)
            raise Failure(f"the viewer did not build; {where}", output=failed_output(log))
    sys.stderr.write(compiler_output(log))
    kept(build_dir / VIEWER_LOG, log)
    return build_dir / "app" / "orvandel"


def library_files(root: Path, build_dir: Path) -> list[Path]:
    """The files and folders of the library's modules' folders (its sources and their CMake
    files, the configure's other files being the tree's own to check)."""
    found = []
    for module in modules.listed(build_dir):
        for folder, _, names in os.walk(root / module.name):
            found.append(Path(folder))
            found += [Path(folder, name) for name in names]
    return found


def library_fresh(root: Path, build_dir: Path) -> bool:
    """Whether nothing the library is built from changed since its last good build began."""
    try:
        built = (build_dir / LIBRARY_BUILT).stat().st_mtime_ns
        # Configured again since (its options changed, say): make is to tell what that changes.
        if (build_dir / "Makefile").stat().st_mtime_ns > built:
            return False
    except OSError:
        return False
    if recorded.configure_stale(build_dir):
        return False
    latest = recorded.newest(library_files(root, build_dir))
    return latest is not None and latest < built


class Stamp:
    """A file whose time is when a build began, in place once the build is good: made as the
    build begins, by the same clock as the files it reads, and moved in on success. Named for
    this process: two commands may build one tree at once (runs side by side, or the tests)."""

    def __init__(self, path: Path) -> None:
        self.path, self.begun = path, path.with_name(f"{path.name}.{os.getpid()}.new")
        self.begun.write_text("")

    def good(self) -> None:
        os.replace(self.begun, self.path)

    def failed(self) -> None:
        self.begun.unlink(missing_ok=True)


def library(root: Path, build_dir: Path, settings: tuple[str, ...] = (),
            verbose: bool = False, again: bool = False) -> None:
    """The library in the build tree as it is configured (for the viewer, if it is not yet; again,
    as it was, if its list of the modules is older than cmake/Modules.cmake); nothing to do,
    without make, where nothing it is built from changed since its last good build, unless
    again (a library file is missing)."""
    if not again and library_fresh(root, build_dir):
        return
    fresh = not (build_dir / "CMakeCache.txt").is_file()
    listed = build_dir / modules.MODULES_FILE
    log = ""
    if (fresh or not listed.is_file()
            or listed.stat().st_mtime_ns < (root / "cmake" / "Modules.cmake").stat().st_mtime_ns):
        status, log = logged(["cmake", "-S", str(root), "-B", str(build_dir),
                              *(["-DBUILD_TESTING=OFF", *settings] if fresh else [])], verbose)
        if status != 0:
            where = kept(build_dir / LIBRARY_LOG, log)
            raise Failure(f"the library could not be configured; {where}",
                          output=failed_output(log))
    begun = Stamp(build_dir / LIBRARY_BUILT)  # after the configure, which writes the Makefile
    targets = [module.name for module in modules.listed(build_dir) if module.library]
    status, output = logged(["cmake", "--build", str(build_dir), "-j", jobs(), "--target",
                             *targets], verbose)
    log += output
    where = kept(build_dir / LIBRARY_LOG, log)
    if status != 0:
        begun.failed()
        raise Failure(f"the library did not build; {where}", output=failed_output(log))
    begun.good()


def recorder(root: Path, build_dir: Path) -> None:
    """The libraries that --record and the vector options preload, in the build tree: the tree
    is configured for them once, and kept as it is configured otherwise."""
    cache = build_dir / "CMakeCache.txt"
    if "ORVANDEL_RECORDER:BOOL=ON" not in (cache.read_text(errors="replace")
                                           if cache.is_file() else ""):
        status, log = logged(["cmake", "-S", str(root), "-B", str(build_dir),
                              "-DORVANDEL_RECORDER=ON"])
        if status != 0:
            where = kept(build_dir / RECORDER_LOG, log)
            raise Failure(f"the recorder could not be configured; {where}",
                          output=failed_output(log))
    status, log = logged(["cmake", "--build", str(build_dir), "-j", jobs(), "--target",
                          "frame_capture", "vector_capture"])
    where = kept(build_dir / RECORDER_LOG, log)
    if status != 0:
        raise Failure(f"the recorder did not build; {where}", output=failed_output(log))


def compiler_output(log: str) -> str:
    return "".join(line for line in log.splitlines(keepends=True) if not PROGRESS.match(line))


def failed_output(log: str) -> str:
    """What a failed build shows of its log: the compiler's and linker's words, or where there
    are none (make or CMake failed) the log's last lines, so that a failure never comes bare."""
    told = compiler_output(log)
    if told.strip():
        return told
    return "".join(log.splitlines(keepends=True)[-TAIL_LINES:])


def unbuildable(path: str) -> list[str]:
    """The characters of path that CMake or make cannot build from, each once, in order."""
    found: list[str] = []
    for character in path:
        if (character in UNBUILDABLE or not character.isprintable()) and character not in found:
            found.append(character)
    return found


def marker_text(source: Path, settings: tuple[str, ...]) -> str:
    return "\n".join((str(source), *settings))


def configured(work: Path, source: Path, settings: tuple[str, ...] = ()) -> bool:
    """Whether the drawing's tree is configured for source with these settings, its last
    configure finished and recording its compile commands."""
    marker = work / CONFIGURED
    return (marker.is_file() and marker.read_text(errors="replace") == marker_text(source, settings)
            and all((work / name).is_file()
                    for name in ("CMakeCache.txt", "Makefile", recorded.DATABASE)))


def program_fresh(work: Path, commands: recorded.Commands, program: Path,
                  stamp: str = BUILT) -> bool:
    """Whether the program is there and nothing its last good build read changed since that
    build began (as the stamp's time says)."""
    try:
        built = (work / stamp).stat().st_mtime_ns
        made = program.stat().st_mtime_ns
    except OSError:
        return False
    latest = recorded.newest(commands.inputs()) if commands.depfile.is_file() else None
    return latest is not None and latest < built <= made


def configure(root: Path, build_dir: Path, source: Path, shown_as: str,
              settings: tuple[str, ...], verbose: bool) -> str:
    """Configures the drawing's tree for source with these settings; its log."""
    work = build_dir / "one-file" / source.stem
    (work / CONFIGURED).unlink(missing_ok=True)
    status, log = logged(["cmake", "-S", str(root / "cmake" / "one_file"), "-B", str(work),
                          f"-Dorvandel_DIR={build_dir}", f"-DORVANDEL_DRAWING={source}",
                          *settings], verbose)
    where = kept(build_dir / "one-file" / f"{source.stem}.log", log)
    if status != 0:
        raise Failure(f"CMake could not configure the build of {shown_as} in {work}; {where}",
                      output=failed_output(log))
    (work / CONFIGURED).write_text(marker_text(source, settings))
    return log


def drawing(root: Path, build_dir: Path, source: Path, shown_as: str,
            settings: tuple[str, ...] = (), verbose: bool = False, say: bool = True,
            precompile: bool = False, shared: bool = False) -> Path:
    """Builds the drawing at the absolute path source as a project of its own in
    build_dir/one-file/<name>/, which finds the build tree as the package orvandel, and gives the
    program; the library first, where it changed. Once the tree is configured and built, a
    rebuild is the compile and the link that the tree recorded; CMake's build, which configures
    again where the tree needs it, only where a file its configure read changed or the program
    is missing. Nothing is built where nothing changed. The log of the last step stays in
    build_dir/one-file/<name>.log; the compiler's messages (warnings too) go to stderr. shown_as
    names the drawing in messages; say, the line that says it builds. The recorded compile takes
    the precompiled header of the drawing's first includes where one is ready; precompile (the
    live loop's) builds it in the background after a good build where it is missing. With shared
    (the watch loop's warm start, warm.py), a rebuild links the drawing's shared object, not its
    program, where the tree's compiler is one that it knows; the program is left to the next
    build without."""
    name = source.stem
    work = build_dir / "one-file" / name
    log_file = build_dir / "one-file" / f"{name}.log"
    program = work / name
    told = False
    configure_log = ""  # the log file holds the configure too, where there was one

    def tell() -> None:
        nonlocal told
        if say and not told:
            announce(shown_as)
        told = True

    if not library_fresh(root, build_dir):
        tell()
        library(root, build_dir, settings, verbose)
    work.mkdir(parents=True, exist_ok=True)
    if not configured(work, source, settings):
        tell()
        configure_log = configure(root, build_dir, source, shown_as, settings, verbose)
    commands = recorded.read(work, work / "CMakeFiles" / "drawing.dir", source)
    if commands and recorded.newest(commands.libraries()) is None:
        tell()  # a library file gone: make builds it again
        library(root, build_dir, settings, verbose, again=True)
    shared = shared and warm.usable(work)
    made, stamp = (warm.shared_object(work), warm.SHARED_BUILT) if shared else (program, BUILT)
    if commands and program_fresh(work, commands, made, stamp):
        fresh = f"{program} is up to date: nothing it was built from changed since; nothing built\n"
        kept(log_file, configure_log + fresh)
        if verbose:
            sys.stderr.write(fresh)
        if precompile:
            pch.later(rebuilt(commands, work, shared))
        return program
    tell()
    begun = Stamp(work / stamp)
    if shared:
        made.unlink(missing_ok=True)  # none, unless this build makes it
    if commands and program.is_file() and not recorded.configure_stale(work):
        status, log = (warm.run_shared(commands, work, verbose, prepare=pch.used) if shared
                       else recorded.run(pch.used(commands), verbose))
    else:
        status, log = logged(["cmake", "--build", str(work)], verbose)
        commands = recorded.read(work, work / "CMakeFiles" / "drawing.dir", source)
        if shared and status == 0 and commands:
            status, more = warm.run_shared(commands, work, verbose, prepare=pch.used)
            log += more
    where = kept(log_file, configure_log + log)
    if status != 0:
        begun.failed()
        if NO_MAIN.search(log):
            raise Failure(f"{shown_as} has no main function; a drawing is a whole program "
                          "that opens its own window (examples/first_drawing.cpp is one)")
        raise Failure(f"{shown_as} did not build; {where}",
                      output=failed_output(log) + header_hints(log, root, build_dir))
    if not verbose:
        sys.stderr.write(compiler_output(log))
    begun.good()
    if precompile and commands:
        pch.later(rebuilt(commands, work, shared))
    return program


def rebuilt(commands: recorded.Commands, work: Path, shared: bool) -> recorded.Commands:
    """The commands a save's rebuild runs: the shared object's, where the warm start takes it,
    so that the precompiled header is built with their flags."""
    return (warm.shared_commands(commands, work) if shared else None) or commands


def drawing_depfile(build_dir: Path, source: Path) -> Path | None:
    """The compiler's make-style list of the files the drawing's last compile read, where the
    build tree of build.drawing keeps it: as its recorded compile names it (CMake's name of the
    object is not always the source's path: a space becomes "_"), else beside the object."""
    work = build_dir / "one-file" / source.stem
    commands = recorded.read(work, work / "CMakeFiles" / "drawing.dir", source)
    if commands and commands.depfile.is_file():
        return commands.depfile
    return find_depfile(build_dir / "one-file" / source.stem / "CMakeFiles" / "drawing.dir",
                        source, ROOT / "cmake" / "one_file")


def find_depfile(target_dir: Path, source: Path, project: Path) -> Path | None:
    """The dependency file that the compiler wrote beside the source's object in a CMake
    target's folder, where CMake names the object after the source's path: relative to the
    project for a source inside it, else the whole path (an older drawing of the same name
    elsewhere has a file of its own there)."""
    names = [str(source).lstrip("/")]
    if project in source.parents:
        names.insert(0, str(source.relative_to(project)))
    for name in names:
        depfile = target_dir / f"{name}.o.d"
        if depfile.is_file():
            return depfile
    return None

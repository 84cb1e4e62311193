"""The entries other than view: each a parser (its usage, help and options) and a main that
hands what it read, with the settings, to the module that does the work."""
from __future__ import annotations

import subprocess
from pathlib import Path

from . import apt_sources, onxvfb, packages, program_clock, record, sanitize, vector
from .arguments import Parser, add_command
from .failure import Failure
from .outputs import (RECORDINGS, VECTORS, checked_output, file_problem, folder_problem,
                      frame_rate, whole_number)
from .processes import shell_status, tied
from .screenshot import Shot, take
from .settings import Env, Settings, seconds

DEFAULTS = Settings()

# Without ORVANDEL_RECORDER_DIR, record and vector look in the build tree under the folder
# they run in.
RECORDER_DIR = Path("build/record")
REAL_TIME = f"run PROGRAM on the wall clock, not its own: for {program_clock.REAL_TIME_FOR}"


def screenshot(args: list[str], settings: Settings, env: Env) -> int:
    parser = Parser("screenshot", "screenshot [--frame K | --window-after SECONDS] OUT.png "
                    "PROGRAM [ARGS...]", f"""\
Runs PROGRAM, a GLUT program, on a private virtual X display (Xvfb) and saves frame K that it
draws (the first unless --frame says) to OUT.png as soon as it is drawn, pixel for pixel as GL
drew it, then stops it. The frame is read from GL at its swap by a library preloaded into the
program ($ORVANDEL_RECORDER_DIR, or build/record/). For a program the recorder cannot enter (a
Windows program under Wine, one that does not draw through GLUT), --window-after takes its
window from the X server SECONDS after it opened instead: the first named top-level one that is
viewable, or the one titled SCREENSHOT_TITLE if set. Exits non-zero, with one message, when the
program ends first, or draws no frame K within SCREENSHOT_WAIT seconds
({DEFAULTS.screenshot_wait:g}); the message names the program, or SCREENSHOT_NAME if set.""")
    parser.add_argument("--frame", metavar="K", help="which frame to save (1, the first)")
    parser.add_argument("--window-after", metavar="SECONDS",
                        help="take the window from the X server SECONDS after it opened")
    parser.add_argument("out", metavar="OUT.png", help="where the picture goes")
    add_command(parser)
    given = parser.parse(args)
    command = parser.command(given)
    frame = whole_number("--frame", given.frame) if given.frame is not None else 1
    after = None
    if given.window_after is not None:
        if given.frame is not None:
            raise Failure("--frame and --window-after do not go together: the window is taken "
                          "from the X server, not a frame from GL", 2)
        after = non_negative_seconds("--window-after", given.window_after)
    problem = file_problem(Path(given.out))
    if problem:
        raise Failure(f"{given.out}: {problem}", 2)
    return take(Shot(out=given.out, command=command,
                     who=settings.screenshot_name or command[0], title=settings.screenshot_title,
                     wait=settings.screenshot_wait, frame=frame, after=after,
                     library_dir=settings.recorder_dir or RECORDER_DIR, env=env))


def non_negative_seconds(option: str, text: str) -> float:
    try:
        return seconds(0, above=False)(text)
    except ValueError as error:
        raise Failure(f"{option} {text}: {error}", 2) from None


def record_entry(args: list[str], settings: Settings, env: Env) -> int:
    parser = Parser("record", "record [--frames N] [--fps F] [--real-time] [--force] OUT PROGRAM "
                    "[ARGS...]", f"""\
Records PROGRAM, a GLUT program, on the display DISPLAY names or on a private virtual one:
every frame it swaps, from the first on, exactly once and in order, until N frames are in OUT,
whose extension picks the format (.gif, .mp4, .webm, or .png for NAME-0001.png and on). The
frames are read from GL inside the program at each swap, by a library preloaded into it
($ORVANDEL_RECORDER_DIR, or build/record/). A recording plays at the program's own pace: the
program runs on its own clock, which moves only as it waits (its GLUT timers and sleeps, and
one frame of --fps, {program_clock.IDLE_FPS:g} a second, between calls of its idle function),
and each frame lasts from its swap to the next on that clock; drawing and recording cost it no
time, and the take does not wait in real time. With --real-time the program runs on the wall
clock and each frame lasts the mean time between its swaps, less what recording cost it. A
program that ends, or draws no frame for VIEW_WAIT seconds ({DEFAULTS.view_wait:g}), keeps the frames recorded
so far, and the command says so and fails; so does Ctrl-C (SIGINT) or SIGTERM, with the
status 130 or 143. A take cut short never replaces an existing OUT, even with --force: it goes
beside it, as NAME.partial.EXT. --fps is from 0.1 to 1000.""")
    parser.add_argument("--frames", metavar="N", default=str(record.DEFAULT_FRAMES),
                        help=f"how many frames to record ({record.DEFAULT_FRAMES})")
    parser.add_argument("--fps", metavar="F", help="play at F frames a second, a fixed rate; also "
                        "the pace of a program driven by its idle function")
    parser.add_argument("--real-time", action="store_true", help=REAL_TIME)
    parser.add_argument("--force", action="store_true", help="overwrite OUT if it exists")
    parser.add_argument("out", metavar="OUT", help="the recording; its extension picks the format")
    add_command(parser)
    given = parser.parse(args)
    command = parser.command(given)
    recording = record.Recording(
        out=checked_output(given.out, RECORDINGS, given.force), command=command,
        frames=whole_number("--frames", given.frames),
        fps=frame_rate("--fps", given.fps) if given.fps is not None else None,
        wait=settings.view_wait, who=command[0],
        library_dir=settings.recorder_dir or RECORDER_DIR, real_time=given.real_time)
    return record.run(recording, settings.display, env, [])


def vector_entry(args: list[str], settings: Settings, env: Env) -> int:
    parser = Parser("vector", "vector [--frame K] [--real-time] [--force] OUT PROGRAM [ARGS...]",
                    f"""\
Saves frame K of PROGRAM, a GLUT program, as vector graphics in OUT: .svg, .pdf or .eps. The
frame is drawn through GL's feedback mode into gl2ps by a library preloaded into the program
($ORVANDEL_RECORDER_DIR, or build/record/), in the order it was drawn, so that what is drawn
later covers what was drawn earlier, or sorted in depth where the depth test was on, so that
what is in front in the window is in front in the file. Bitmap text is text in the file; what
the file cannot hold (textures, pixel rectangles, stipple) is named after the "Saved" line. On
the display DISPLAY names, or on a private virtual one. A program that ends before frame K, or
draws no frame for VIEW_WAIT seconds ({DEFAULTS.view_wait:g}) before it, writes nothing, and the command says how
many frames it drew and fails.""")
    parser.add_argument("--frame", metavar="K", default="1",
                        help="which frame to save (1, the first)")
    parser.add_argument("--real-time", action="store_true", help=REAL_TIME)
    parser.add_argument("--force", action="store_true", help="overwrite OUT if it exists")
    parser.add_argument("out", metavar="OUT", help="the frame: .svg, .pdf or .eps")
    add_command(parser)
    given = parser.parse(args)
    command = parser.command(given)
    request = vector.VectorFrame(
        out=checked_output(given.out, VECTORS, given.force), command=command,
        frame=whole_number("--frame", given.frame), wait=settings.view_wait, who=command[0],
        library_dir=settings.recorder_dir or RECORDER_DIR, real_time=given.real_time)
    return vector.run(request, settings.display, env, [])


def on_xvfb(args: list[str], settings: Settings, env: Env) -> int:
    parser = Parser("on-xvfb", "on-xvfb PROGRAM [ARGS...]",
                    "Runs PROGRAM on a private virtual X display and exits with its status.")
    add_command(parser)
    return onxvfb.run(parser.command(parser.parse(args)))


def install(args: list[str], settings: Settings, env: Env) -> int:
    parser = Parser("install", "install LIST...", "Installs the packages of the named lists of "
                    "scripts/packages that are missing,\nwith apt-get (as root, or through sudo).")
    parser.add_argument("lists", nargs="+", metavar="LIST", help="a list of scripts/packages")
    packages.install_lists(parser.parse(args).lists)
    return 0


def apt_sources_entry(args: list[str], settings: Settings, env: Env) -> int:
    parser = Parser("apt-sources", "apt-sources OUT_DIR", """\
Writes the deb-src entries for every deb source of the machine's apt configuration (/etc/apt)
into OUT_DIR/sources.list (from one-line entries of sources.list files) and
OUT_DIR/sources.list.d/archive.sources (from deb822 stanzas of .sources files), so that
`apt-get source` can fetch from the archive the machine already uses, with its own sources left
untouched.""")
    parser.add_argument("out_dir", metavar="OUT_DIR", help="where the entries go")
    out_dir = Path(parser.parse(args).out_dir)
    problem = folder_problem(out_dir)
    if problem:
        raise Failure(f"{out_dir}: {problem}", 2)
    apt_sources.write(out_dir)
    return 0


def sanitized(args: list[str], settings: Settings, env: Env) -> int:
    parser = Parser("sanitized", "sanitized --flags | COMMAND [ARGS...]", """\
Runs COMMAND with the sanitizers' settings of view --sanitize (their options, the project's
suppressions); --flags prints the compiler flags that build for them.""")
    parser.add_argument("--flags", action="store_true", help="print the sanitizers' flags")
    add_command(parser)
    given = parser.parse(args)
    if given.flags:
        if given.command:
            parser.error("--flags takes no COMMAND")
        print(sanitize.FLAGS)
        return 0
    command = parser.command(given)
    try:
        status = subprocess.call(command, env=sanitize.environment(env, keep_driver=False),
                                 **tied())
    except OSError as error:
        raise Failure(f"{command[0]}: {error.strerror}", 127) from None
    return shell_status(status)

"""The view command's arguments: its options, then a drawing file and the drawing's own
arguments, or with no file the viewer's.

Options are rows of OPTIONS, from which the parser and its help are made, read into
ViewRequest.options under their names; a coming option is a row here (with what it needs or
excludes below) and what it does in view.py's MODES or shows.py's SHOWS, whichever drawing it
comes with."""
from __future__ import annotations

import argparse
from dataclasses import dataclass

from . import program_clock
from .arguments import Parser
from .capture import CAPTURES
from .failure import Failure
from .outputs import whole_number
from .request import ViewRequest
from .settings import Settings
from .targets import check_drawing

DRAWING_SUFFIXES = (".cpp", ".cc", ".cxx")
USAGE = "usage: view [OPTIONS] [DRAWING.cpp [ARGS...]]"


@dataclass(frozen=True)
class Option:
    name: str  # the long form, "--name"
    help: str
    metavar: str | None = None  # set for an option that takes a value
    short: str | None = None


OPTIONS = (
    Option("--help", "show this help and exit", short="-h"),
    Option("--record", "record every frame into FILE: .gif, .mp4, .webm, or .png for NAME-0001.png "
           "and on", metavar="FILE"),
    Option("--frames", "how many frames --record takes (150, about 3 s of the viewer)",
           metavar="N"),
    Option("--fps", "play the recording at F frames a second, not at the program's own pace; "
           "also the pace of a drawing driven by its idle function "
           f"({program_clock.IDLE_FPS:g})", metavar="F"),
    Option("--real-time", "record on the wall clock, not the program's own: for "
           f"{program_clock.REAL_TIME_FOR}"),
    Option("--svg", "save a frame as SVG in FILE", metavar="FILE"),
    Option("--pdf", "save a frame as PDF in FILE", metavar="FILE"),
    Option("--eps", "save a frame as EPS in FILE", metavar="FILE"),
    Option("--frame", "which frame --svg, --pdf or --eps saves, or the picture without a display "
           "(1, the first); without a capture, the picture of frame K even on a display",
           metavar="K"),
    Option("--force", "overwrite the FILE of --record, --svg, --pdf or --eps if it exists"),
    # The live loop: build and show again on every save, in a window or a page.
    Option("--watch", "build and show again on every save of the drawing or its headers "
           "(without DRAWING, of the project's sources)"),
    Option("--web", "build a page with Emscripten (build-web/), serve it and print its address"),
    Option("--port", "the port of --web's server on 127.0.0.1 (8000; 0 picks a free one)",
           metavar="P"),
    Option("--sanitize", "build with AddressSanitizer and UndefinedBehaviorSanitizer "
           "(build-sanitize/) and name the line of the first fault"),
    Option("--memcheck", "run a few frames under valgrind's memcheck (slow) and name the lines "
           "where an uninitialised value is used"),
    Option("--verbose", "show the build's whole log (CMake's, make's and the commands run) as it "
           "comes, not only the compiler's messages"),
)

# Options that make sense only with another, and pairs that cannot go together, each with why.
NEEDS = {"port": ("web", "--port sets the port of --web's server")}
EXCLUDES = {("sanitize", "web"): "the sanitizers run on the desktop, not in the browser",
            ("memcheck", "web"): "memcheck runs on the desktop, not in the browser",
            ("memcheck", "sanitize"): "memcheck follows the plain build, not the sanitized one",
            ("memcheck", "watch"): "memcheck runs a few frames once, too slow to watch",
            ("frame", "record"): "--record takes every frame from the first; --frames says how "
                                 "many",
            ("frame", "web"): "the page runs in the browser; --frame picks the frame of a picture",
            ("frame", "memcheck"): "memcheck runs its frames for a time under valgrind"}
# The captures go one at a time, never in the live loop or under the sanitizers; the options
# that belong to them cannot stand without one.
NOT_WITH_A_CAPTURE = ("watch", "web", "sanitize", "memcheck")
BELONGS = {"frames": ("record",), "fps": ("record",), "real_time": CAPTURES,
           "force": CAPTURES}

# GLUT's own options, which glutInit takes out of the command line: they start the viewer's or
# the drawing's arguments, as they always have, rather than count as unknown options of view's.
GLUT_OPTIONS = ("-geometry", "-display", "-direct", "-indirect", "-iconic", "-gldebug", "-sync")

DEFAULTS = Settings()
DESCRIPTION = f"""\
With no DRAWING, builds the project and starts the viewer with ARGS. With no display, runs it on
a virtual X display and saves its first frame (--frame K: frame K) to $SCREENSHOT, or
build/orvandel.png, as soon as it is drawn.

With DRAWING (.cpp, .cc or .cxx), a whole program with its own main that opens a GLUT window,
builds that one file against every library of the project and GLUT, GLU and GL, in
build/one-file/<name>/ (again only when it or the library changed), and runs it with ARGS: all
that follows the file goes to the drawing. With no display it runs on a virtual X display (GLUT's
-geometry +0+0 ahead of ARGS) and its first frame (or frame K) is saved to $SCREENSHOT, or
build/<name>.png. A drawing that draws no such frame within $VIEW_WAIT seconds
({DEFAULTS.view_wait:g}) is stopped with a message.

Options come before DRAWING; "--" ends them, for viewer arguments that begin with "-". GLUT's
own options (-geometry WxH+X+Y, -display, -iconic, -direct, -indirect, -gldebug, -sync) end
them too and go to the viewer.

A build prints one line and the compiler's messages (warnings, and a failure's in full); its
whole log is in build/one-file/<name>.log (build/viewer.log for the viewer), or shown with
--verbose.

--watch builds and shows again on every save: the window is replaced in its place, or without
a display the PNG rewritten; a failed build prints the compiler's messages and the last good
build stays. --web serves the page on 127.0.0.1 (--watch reloads it after each good build).
--sanitize ends each sanitizer report with the line of your file to look at, and looks for
leaks when the drawing is stopped too. --memcheck names the lines where an uninitialised value
is used, in a few frames under valgrind."""

EPILOG = f"""\
--record and --svg, --pdf, --eps run the program on the display, or without one on a virtual
display, and take its frames from GL at each swap: the recording holds every frame from the
first on, exactly once, and plays at the program's own pace; a vector frame keeps the drawing
order, or is sorted in depth where the depth test was on, and keeps bitmap text as text. A
program that ends or stops drawing, or Ctrl-C, keeps what was recorded, and the command
fails; such a take never replaces a file, even with --force: it goes beside it, as
NAME.partial.gif and the like.
The program runs on its own clock, which moves only as it waits (its GLUT timers, its sleeps,
and one frame of --fps between calls of its idle function), so that each frame lasts the time
the program gave it and a take never waits in real time; --real-time runs it on the wall clock.

The picture is the frame as GL drew it, read at its swap by the recorder that --record preloads.

Environment: BUILD_DIR (build/), SCREENSHOT, VIEW_WAIT."""


def parser() -> Parser:
    """view's parser, made from OPTIONS."""
    made = Parser("view", usage=USAGE.removeprefix("usage: "), description=DESCRIPTION,
                  epilog=EPILOG, add_help=False)
    for option in OPTIONS:
        flags = [f for f in (option.short, option.name) if f]
        if option.name == "--help":
            made.add_argument(*flags, action="help", help=option.help)
        elif option.metavar:
            made.add_argument(*flags, metavar=option.metavar, help=option.help,
                              default=argparse.SUPPRESS)
        else:
            made.add_argument(*flags, action="store_true", help=option.help,
                              default=argparse.SUPPRESS)
    return made


def help_text() -> str:
    return parser().format_help()


def find_option(arg: str) -> Option | None:
    name = arg.partition("=")[0] if arg.startswith("--") else arg
    return next((option for option in OPTIONS if name in (option.name, option.short)), None)


def split(argv: list[str], made: Parser) -> tuple[list[str], list[str]]:
    """view's options, and what follows them: the first argument that is not an option (the
    drawing's file, or the viewer's first argument), a GLUT option, or what follows "--"."""
    at = 0
    while at < len(argv):
        arg = argv[at]
        if arg == "--":
            return argv[:at], argv[at + 1:]
        if not arg.startswith("-") or arg == "-" or arg in GLUT_OPTIONS:
            break
        option = find_option(arg)
        at += 1
        if option is None:
            continue  # the parser names it
        equals = "=" in arg
        if equals and not option.metavar:
            made.error(f"{option.name} takes no value")
        if option.metavar and not equals:
            if at == len(argv):
                made.error(f"{option.name} needs {option.metavar}")
            at += 1
    return argv[:at], argv[at:]


def is_drawing(arg: str) -> bool:
    return arg.endswith(DRAWING_SUFFIXES)


def parse(argv: list[str]) -> ViewRequest:
    """The request; a Failure with status 2 for a mistake in the options or a drawing file that
    is not there. --help prints the help and exits."""
    made = parser()
    ours, rest = split(list(argv), made)
    request = ViewRequest(options=vars(made.parse(ours)))
    if rest and is_drawing(rest[0]):
        request.drawing = rest.pop(0)
        check_drawing(request.drawing)
    request.args = rest
    check_combination(request, made)
    check_page_arguments(request, made)
    return request


def check_page_arguments(request: ViewRequest, made: Parser) -> None:
    """A drawing's arguments are its own on the desktop; a page has none, so under --web an
    option of view's after the drawing was meant for view and would be lost there."""
    if "web" not in request.options or not request.drawing:
        return
    for arg in request.args:
        if find_option(arg):
            made.error(f"{arg.partition('=')[0]} after {request.drawing}: a page takes no "
                       "arguments; view's options go before the drawing")


def check_combination(request: ViewRequest, made: Parser) -> None:
    given = request.options
    for name, (needed, why) in NEEDS.items():
        if name in given and needed not in given:
            made.error(f"--{name} needs --{needed}: {why}")
    for (first, second), why in EXCLUDES.items():
        if first in given and second in given:
            made.error(f"--{first} and --{second} do not go together: {why}")
    if "port" in given:
        value = str(given["port"])
        # isdigit() also holds for digits int() refuses (²), hence ASCII first.
        if not (value.isascii() and value.isdigit()) or int(value) > 65535:
            made.error(f"--port {value}: not a port number (0 to 65535)")
    if "frame" in given:
        whole_number("--frame", str(given["frame"]))
    for name, owners in BELONGS.items():
        if name in given and not any(owner in given for owner in owners):
            made.error(f"--{name.replace('_', '-')} goes with "
                       f"{' or '.join(f'--{o}' for o in owners)}")
    asked = [name for name in CAPTURES if name in given]
    for other in asked[1:] + [name for name in NOT_WITH_A_CAPTURE if name in given and asked]:
        made.error(f"--{asked[0]} and --{other} cannot go together; one at a time")

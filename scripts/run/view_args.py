"""The view command's arguments: its options, then a drawing file and the drawing's own
arguments, or with no file the viewer's.

Options are rows of OPTIONS, read into ViewRequest.options under their names; a coming option
(a recording, an SVG of a frame, a web page, watching the file, sanitizers) is a row here and a
mode in view.py, whichever drawing it comes with."""
from __future__ import annotations

import os
from dataclasses import dataclass, field
from pathlib import Path

from .failure import Failure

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
    Option("--fps", "play the recording at F frames a second, not at the program's own pace",
           metavar="F"),
    Option("--svg", "save a frame as SVG in FILE", metavar="FILE"),
    Option("--pdf", "save a frame as PDF in FILE", metavar="FILE"),
    Option("--eps", "save a frame as EPS in FILE", metavar="FILE"),
    Option("--frame", "which frame --svg, --pdf or --eps saves (1, the first)", metavar="K"),
    Option("--force", "overwrite the FILE of --record, --svg, --pdf or --eps if it exists"),
    # The live loop: build and show again on every save, in a window or a page.
    Option("--watch", "build and show again on every save of the drawing or its headers "
           "(without DRAWING, of the project's sources)"),
    Option("--web", "build a page with Emscripten (build-web/), serve it and print its address"),
    Option("--port", "the port of --web's server on 127.0.0.1 (8000; 0 picks a free one)",
           metavar="P"),
    Option("--sanitize", "build with AddressSanitizer and UndefinedBehaviorSanitizer "
           "(build-sanitize/) and name the line of the first fault"),
)

# Options that make sense only with another, and pairs that cannot go together, each with why.
NEEDS = {"port": ("web", "--port sets the port of --web's server")}
EXCLUDES = {("sanitize", "web"): "the sanitizers run on the desktop, not in the browser"}

# GLUT's own options, which glutInit takes out of the command line: they start the viewer's or
# the drawing's arguments, as they always have, rather than count as unknown options of view's.
GLUT_OPTIONS = ("-display", "-geometry", "-direct", "-indirect", "-iconic", "-gldebug", "-sync")

DESCRIPTION = f"""{USAGE}

With no DRAWING, builds the project and starts the viewer with ARGS. With no display, runs it on
a virtual X display for a few seconds and saves a screenshot of its window to $SCREENSHOT, or
build/orvandel.png.

With DRAWING (.cpp, .cc or .cxx), a whole program with its own main that opens a GLUT window,
builds that one file against every library of the project and GLUT, GLU and GL, in
build/one-file/<name>/ (again only when it or the library changed), and runs it with ARGS: all
that follows the file goes to the drawing. With no display it runs on a virtual X display (GLUT's
-geometry +0+0 ahead of ARGS) and its window is saved to $SCREENSHOT, or build/<name>.png. A
drawing that opens no window within $VIEW_WAIT seconds (20) is stopped with a message.

Options come before DRAWING; "--" ends them, for viewer arguments that begin with "-". GLUT's
own options (-geometry WxH+X+Y, -display, -iconic, -direct, -indirect, -gldebug, -sync) end
them too and go to the viewer.

--watch builds and shows again on every save: the window is replaced in its place, or without
a display the PNG rewritten; a failed build prints the compiler's messages and the last good
build stays. --web serves the page on 127.0.0.1 (--watch reloads it after each good build).
--sanitize ends each sanitizer report with the line of your file to look at.

{{options}}
--record and --svg, --pdf, --eps run the program on the display, or without one on a virtual
display, and take its frames from GL at each swap: the recording holds every frame from the
first on, exactly once, and plays at the program's own pace; a vector frame keeps the drawing
order. A program that ends or stops drawing keeps what was recorded, and the command fails.

Environment: BUILD_DIR (build/), SCREENSHOT, VIEW_WAIT; SCREENSHOT_DELAY (0.8 s) is how long a
window draws before its screenshot."""


@dataclass
class ViewRequest:
    drawing: str | None = None  # as given, which messages name it by
    args: list[str] = field(default_factory=list)
    options: dict[str, str | bool] = field(default_factory=dict)


def help_text() -> str:
    rows = []
    for option in OPTIONS:
        flags = ", ".join(f for f in (option.short, option.name) if f)
        if option.metavar:
            flags += f" {option.metavar}"
        rows.append(f"  {flags:<22} {option.help}\n")
    return DESCRIPTION.replace("{options}", "Options:\n" + "".join(rows))


def find_option(arg: str) -> Option:
    for option in OPTIONS:
        if arg in (option.name, option.short):
            return option
    raise Failure(f"view: unknown option {arg}\n{USAGE}", 2)


def is_drawing(arg: str) -> bool:
    return arg.endswith(DRAWING_SUFFIXES)


def parse(argv: list[str]) -> ViewRequest:
    """The request; a Failure with status 2 for a mistake in the options or a drawing file that
    is not there."""
    request = ViewRequest()
    rest = list(argv)
    while rest and rest[0].startswith("-") and rest[0] != "-" and rest[0] not in GLUT_OPTIONS:
        arg = rest.pop(0)
        if arg == "--":
            break
        name, equals, value = arg.partition("=")
        option = find_option(name if name.startswith("--") else arg)
        key = option.name[2:]
        if not option.metavar:
            if equals:
                raise Failure(f"view: {option.name} takes no value\n{USAGE}", 2)
            request.options[key] = True
        elif equals:
            request.options[key] = value
        elif rest:
            request.options[key] = rest.pop(0)
        else:
            raise Failure(f"view: {option.name} needs {option.metavar}\n{USAGE}", 2)
    if rest and is_drawing(rest[0]):
        request.drawing = rest.pop(0)
        if not request.options.get("help") and not Path(request.drawing).is_file():
            raise Failure(f"view: {request.drawing}: no such file", 2)
    request.args = rest
    if not request.options.get("help"):
        check_combination(request)
    return request


def check_combination(request: ViewRequest) -> None:
    given = request.options
    for name, (needed, why) in NEEDS.items():
        if name in given and needed not in given:
            raise Failure(f"view: --{name} needs --{needed}: {why}\n{USAGE}", 2)
    for (first, second), why in EXCLUDES.items():
        if first in given and second in given:
            raise Failure(f"view: --{first} and --{second} do not go together: {why}\n{USAGE}", 2)
    if "port" in given:
        port(request)


def port(request: ViewRequest, default: int = 8000) -> int:
    value = request.options.get("port", str(default))
    if not isinstance(value, str) or not value.isdigit() or int(value) > 65535:
        raise Failure(f"view: --port {value}: not a port number (0 to 65535)\n{USAGE}", 2)
    return int(value)


def drawing_source(drawing: str) -> Path:
    """The drawing by absolute path, so that the compiler's messages name the file wherever it is
    built."""
    return Path(os.path.abspath(drawing))

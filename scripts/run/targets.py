"""What view builds and shows: the viewer or one drawing file, built in the build folder, as a
Target that a way of showing it (shows.py) or a capture takes."""
from __future__ import annotations

import os
from dataclasses import dataclass, field
from pathlib import Path

from . import build, sanitize, warm
from .failure import Failure
from .outputs import file_problem, folder_problem
from .request import ViewRequest
from .settings import ROOT, Settings

VIEWER_TITLE = "Orvandel - Computer Science"


@dataclass
class Target:
    """A built program and how it is shown."""
    program: Path
    args: list[str]
    shown_as: str  # what the messages call it, and the line that says where the picture went
    picture: Path  # where the screenshot goes unless SCREENSHOT says
    title: str | None = None  # the title of its window, which its screenshot takes
    headless_args: list[str] = field(default_factory=list)  # ahead of args on a virtual display
    window_wait: float | None = None  # on a display: wait for its window, or exec it as it is
    stderr: int | None = None  # where the program's errors go, if not to ours (--sanitize's)
    frame: int = 1  # the frame that its picture is
    build_dir: Path | None = None  # the tree it was built in, where the recorder is built
    # The build as a shared object, which the watch loop's warm start starts (warm.py); then
    # the program may be older than the build.
    shared: Path | None = None


def picture_frame(request: ViewRequest) -> int:
    """--frame's K for the picture, checked as the command line was read; the first frame
    without it."""
    return int(request.options.get("frame", 1))


def cmake_settings(request: ViewRequest) -> tuple[str, ...]:
    """The build's cmake settings: the sanitizers' with --sanitize."""
    return sanitize.SETTINGS if request.options.get("sanitize") else ()


def build_folder(request: ViewRequest, settings: Settings) -> Path:
    """build/ or $BUILD_DIR; with --sanitize a folder of its own beside it."""
    build_dir = settings.build_dir
    return Path(f"{build_dir}-sanitize") if request.options.get("sanitize") else build_dir


def drawing_source(drawing: str) -> Path:
    """The drawing by absolute path, so that the compiler's messages name the file wherever it is
    built."""
    return Path(os.path.abspath(drawing))


def printable(text: str) -> str:
    """text for a message, what is not printable in it escaped (a tab as \\t)."""
    return "".join(c if c.isprintable() else repr(c)[1:-1] for c in text)


def check_drawing(drawing: str) -> None:
    """Refuses, with one message and status 2, a drawing that is not a file, or whose path has
    characters that CMake or make cannot build from. Such a path is refused rather than built
    under a safe name: the compiler's messages are to name the user's own file, and its headers
    are found beside it, so a copy or a link elsewhere would not do."""
    path = Path(drawing)
    if path.is_dir():
        raise Failure(f"{printable(drawing)}: a folder, not a drawing file", 2)
    if not path.is_file():
        raise Failure(f"{printable(drawing)}: no such file", 2)
    found = build.unbuildable(str(drawing_source(drawing)))
    if found:
        shown = [f"'{c}'" if c.isprintable() else repr(c) for c in found]
        named = " and ".join(", ".join(shown).rsplit(", ", 1))
        raise Failure(f"{printable(drawing)}: CMake and make cannot build a file whose path has "
                      f"{named} in it; rename the file or its folder", 2)


def check_places(request: ViewRequest, settings: Settings, picture: bool) -> None:
    """Refuses, with one message and status 2, a build folder that cannot be made or written
    in, and with picture (a view without a display) a $SCREENSHOT that cannot be written: before
    anything is installed or built."""
    web = bool(request.options.get("web"))
    folder = settings.web_build_dir if web else build_folder(request, settings)
    problem = folder_problem(folder)
    if problem:
        raise Failure(f"the build folder {folder}: {problem}", 2)
    if picture and not web and not settings.display and settings.screenshot:
        problem = file_problem(Path(settings.screenshot))
        if problem:
            raise Failure(f"SCREENSHOT={settings.screenshot}: {problem}", 2)


def verbose(request: ViewRequest) -> bool:
    """--verbose: the build's whole log as it comes, not only the compiler's messages."""
    return bool(request.options.get("verbose"))


def viewer(request: ViewRequest, build_dir: Path, again: bool = False) -> Target:
    """The viewer's target; again, for a rebuild after a save, which the watch loop has already
    told of."""
    return Target(program=build.viewer(ROOT, build_dir, cmake_settings(request), verbose(request),
                                       say=not again),
                  args=request.args, shown_as="the viewer", picture=build_dir / "orvandel.png",
                  title=VIEWER_TITLE, frame=picture_frame(request), build_dir=build_dir)


def drawing(request: ViewRequest, build_dir: Path, settings: Settings,
            again: bool = False, shared: bool = False) -> Target:
    """The drawing's target; again, for a rebuild after a save, which the watch loop has
    already told of; shared, built as a shared object for the warm start, where it can be."""
    assert request.drawing is not None
    program = build.drawing(ROOT, build_dir, drawing_source(request.drawing), request.drawing,
                            cmake_settings(request), verbose(request), say=not again,
                            precompile=bool(request.options.get("watch")), shared=shared)
    made = warm.shared_object(program.parent)
    made = made if shared and warm.usable(program.parent) and made.is_file() else None
    return Target(program=program, args=request.args, shown_as=request.drawing,
                  picture=build_dir / f"{program.name}.png",
                  # GLUT puts a window that the program does not place at (-1, -1), one pixel off
                  # the screen, where no window manager moves it: -geometry +0+0 (GLUT's own
                  # option) puts it on the screen.
                  headless_args=["-geometry", "+0+0"], window_wait=settings.view_wait,
                  frame=picture_frame(request), build_dir=build_dir, shared=made)


def target(request: ViewRequest, build_dir: Path, settings: Settings) -> Target:
    """The drawing's target, or the viewer's without one."""
    if request.drawing:
        return drawing(request, build_dir, settings)
    return viewer(request, build_dir)

"""The command's settings from the environment, read once when the command starts and passed to
what needs them. A setting is a field of Settings: its variable, its default and how its value
is read. A bad value is one message that names the variable and the value."""
from __future__ import annotations

import math
from dataclasses import dataclass, field, fields
from pathlib import Path
from typing import Any, Callable, Dict, Mapping

from .failure import Failure

ROOT = Path(__file__).resolve().parents[2]  # the project's folder
# The environment of the programs the command runs: its own, as it came, with what a program
# needs on top (a display, the sanitizers' options, a preloaded recorder).
Env = Dict[str, str]


def text(value: str) -> str:
    return value


def path(value: str) -> Path:
    return Path(value)


def seconds(least: float, above: bool) -> Callable[[str], float]:
    """A finite number of seconds, above least (or least and above)."""
    said = f"above {least:g}" if above else f"{least:g} or more"

    def read(value: str) -> float:
        try:
            number = float(value)
        except ValueError:
            number = math.nan
        if not math.isfinite(number) or number < least or (above and number == least):
            raise ValueError(f"not a number of seconds {said}")
        return number
    return read


def setting(variable: str, default: Any, read: Callable[[str], Any] = text) -> Any:
    return field(default=default, metadata={"variable": variable, "read": read})


@dataclass(frozen=True)
class Settings:
    # How long a program has to open its window (or draw its next frame) before it is stopped.
    view_wait: float = setting("VIEW_WAIT", 20.0, seconds(0, above=True))
    build_dir: Path = setting("BUILD_DIR", ROOT / "build", path)
    web_build_dir: Path = setting("WEB_BUILD_DIR", ROOT / "build-web", path)
    # Where the recorder's libraries are; each entry has its own default without it.
    recorder_dir: Path | None = setting("ORVANDEL_RECORDER_DIR", None, path)
    display: str | None = setting("DISPLAY", None)
    screenshot: str | None = setting("SCREENSHOT", None)  # where a headless view's picture goes
    # The screenshot entry's own: its window wait, the title of the window it takes and what
    # its messages call the program.
    screenshot_wait: float = setting("SCREENSHOT_WAIT", 20.0, seconds(0, above=True))
    screenshot_title: str | None = setting("SCREENSHOT_TITLE", None)
    screenshot_name: str | None = setting("SCREENSHOT_NAME", None)


# Variables no longer read, with what took their place: refused, so that a value set for them
# is never ignored in silence.
REPLACED = {
    "SCREENSHOT_DELAY": "the picture is no longer taken after a wait but is the program's frame "
                        "K as it is drawn: view --frame K or screenshot --frame K (the first "
                        "frame without it); screenshot --window-after SECONDS takes the window "
                        "of a program that the recorder cannot enter",
}


def read(env: Mapping[str, str]) -> Settings:
    """The settings that env gives; an empty variable counts as unset."""
    for variable, instead in REPLACED.items():
        if env.get(variable):
            raise Failure(f"{variable}={env[variable]}: {instead}; unset it", 2)
    given = {}
    for one in fields(Settings):
        variable = one.metadata["variable"]
        value = env.get(variable)
        if not value:
            continue
        try:
            given[one.name] = one.metadata["read"](value)
        except ValueError as error:
            raise Failure(f"{variable}={value}: {error}", 2) from None
    return Settings(**given)

"""The entries' command lines, read with argparse: a mistake is one message, the entry's usage
below it and exit status 2, as a Failure that the entry's name is put in front of (cli.py)."""
from __future__ import annotations

import argparse
from typing import NoReturn, Sequence

from .failure import Failure


class Parser(argparse.ArgumentParser):
    """An entry's parser: prog is the entry's name; no abbreviations of long options; the
    descriptions keep their own line breaks."""

    def __init__(self, prog: str, usage: str, description: str, **more: object) -> None:
        super().__init__(prog=prog, usage=usage, description=description, allow_abbrev=False,
                         formatter_class=argparse.RawDescriptionHelpFormatter, **more)

    def error(self, message: str) -> NoReturn:
        raise Failure(f"{message}\n{self.format_usage().strip()}", 2)

    def parse(self, args: Sequence[str]) -> argparse.Namespace:
        """The arguments; an unknown option named as it was given."""
        given, unknown = self.parse_known_args(args)
        if unknown:
            name = unknown[0].partition("=")[0] if unknown[0].startswith("--") else unknown[0]
            self.error(f"unknown option {name}" if name.startswith("-") else
                       f"unexpected argument {name}")
        return given

    def command(self, given: argparse.Namespace) -> list[str]:
        """PROGRAM [ARGS...] of an entry that runs one, which ends its options."""
        if not given.command:
            self.error("the following arguments are required: PROGRAM")
        return given.command


def add_command(parser: Parser) -> None:
    parser.add_argument("command", nargs=argparse.REMAINDER, metavar="PROGRAM [ARGS...]",
                        help="the program and its own arguments")

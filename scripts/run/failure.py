"""The one way a command gives up: a message (or none, when the output already said it all) and
the exit status."""
from __future__ import annotations


class Failure(Exception):
    def __init__(self, message: str | None, status: int = 1) -> None:
        super().__init__(message)
        self.message = message
        self.status = status

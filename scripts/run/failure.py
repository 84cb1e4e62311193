"""The one way a command gives up: a message (or none, when the output already said it all) and
the exit status. The message does not name the entry: the entry that gives up puts its name in
front (`view: `, `record: `), so that one entry speaks with one prefix whatever part failed."""
from __future__ import annotations


class Failure(Exception):
    def __init__(self, message: str | None, status: int = 1, output: str = "") -> None:
        super().__init__(message)
        self.message = message
        self.status = status
        self.output = output  # printed ahead of the message as it is (a compiler's words)

    def told(self, prefix: str) -> str:
        """What the user reads of it, the message's first line after prefix."""
        output = self.output
        if output and not output.endswith("\n"):
            output += "\n"  # the message starts a line of its own
        return output + (f"{prefix}: {self.message}" if self.message else "")

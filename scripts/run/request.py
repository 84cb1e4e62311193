"""What the view command was asked: its options by name, the drawing file and the arguments of
the drawing (or of the viewer). view_args.py reads it from the command line."""
from __future__ import annotations

from dataclasses import dataclass, field

DEFAULT_PORT = 8000


@dataclass
class ViewRequest:
    drawing: str | None = None  # as given, which messages name it by
    args: list[str] = field(default_factory=list)
    options: dict[str, str | bool] = field(default_factory=dict)  # only those given

    @property
    def port(self) -> int:
        """--web's port, checked as the command line was read."""
        return int(self.options.get("port", DEFAULT_PORT))

"""The project's commands behind scripts/view, scripts/screenshot and the other scripts: building
and showing a drawing, private X displays, window waits and the package lists. Standard library
only, so that it runs wherever python3 does."""

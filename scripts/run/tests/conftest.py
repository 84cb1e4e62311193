"""Puts the package on the path."""
import pathlib
import sys

SCRIPTS = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(SCRIPTS))

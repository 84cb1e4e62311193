"""Puts the package on the path, and gives the tests that need an X server one of their own."""
import pathlib
import shutil
import sys

import pytest

SCRIPTS = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(SCRIPTS))

from run.xserver import PrivateDisplay  # noqa: E402

needs_x = pytest.mark.skipif(not (shutil.which("Xvfb") and shutil.which("xwininfo")),
                             reason="needs Xvfb and xwininfo (packages xvfb, x11-utils)")


@pytest.fixture
def display():
    with PrivateDisplay() as server:
        yield server

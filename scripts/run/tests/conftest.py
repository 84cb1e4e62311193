"""Puts the package on the path, and gives the tests that need an X server one of their own."""
import pathlib
import shutil
import sys

import pytest

SCRIPTS = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(SCRIPTS))

from run.xserver import PrivateDisplay  # noqa: E402

# The X tests fail, never skip, where the tools are missing: the test command installs them.
MISSING_X = [tool for tool in ("Xvfb", "xwininfo") if not shutil.which(tool)]


@pytest.fixture(autouse=True)
def x_tools(request):
    if request.node.get_closest_marker("needs_x") and MISSING_X:
        pytest.fail(f"missing {', '.join(MISSING_X)} (packages xvfb, x11-utils)")


needs_x = pytest.mark.needs_x


@pytest.fixture
def display():
    with PrivateDisplay() as server:
        yield server

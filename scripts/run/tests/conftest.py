"""Puts the package on the path, and gives the tests that need an X server one of their own."""
import os
import pathlib
import shutil
import subprocess
import sys

import pytest

SCRIPTS = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(SCRIPTS))

from run.modules import MODULES_FILE  # noqa: E402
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


@pytest.fixture(scope="session")
def recorder_dir(tmp_path_factory):
    """A folder with the frame recorder that the pictures preload: $ORVANDEL_RECORDER_DIR's, or
    built once from the project's record/ for the session."""
    given = os.environ.get("ORVANDEL_RECORDER_DIR")
    if given:
        return pathlib.Path(given)
    build = tmp_path_factory.mktemp("recorder")
    subprocess.run(["cmake", "-S", str(SCRIPTS.parent), "-B", str(build), "-DBUILD_TESTING=OFF",
                    "-DORVANDEL_EXAMPLES=OFF", "-DORVANDEL_RECORDER=ON"], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", str(build), "--target", "frame_capture", "-j", "3"],
                   check=True, stdout=subprocess.DEVNULL)
    return build / "record"


def write_modules(build: pathlib.Path) -> None:
    """The module list as the build writes it into its tree, from the project's own
    cmake/Modules.cmake."""
    build.mkdir(parents=True, exist_ok=True)
    script = build / "write_modules.cmake"
    script.write_text(f'cmake_policy(VERSION 3.16)\ninclude("{SCRIPTS.parent}/cmake/Modules.cmake")\n'
                      f'orvandel_write_modules("{build / MODULES_FILE}")\n')
    subprocess.run(["cmake", "-P", str(script)], check=True)

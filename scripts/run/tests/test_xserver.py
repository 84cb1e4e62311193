"""The private X display: usable while it is there, gone without a trace after."""
import subprocess
from pathlib import Path

from conftest import needs_x
from run.xserver import PrivateDisplay


def socket(name):
    return Path("/tmp/.X11-unix") / f"X{name[1:]}"


@needs_x
def test_two_displays_at_once_then_nothing_left():
    with PrivateDisplay() as first, PrivateDisplay() as second:
        assert first.name != second.name and first.name.startswith(":")
        for display in (first, second):
            info = subprocess.run(["xdpyinfo"], env=display.env(), stdout=subprocess.PIPE,
                                  text=True, check=True).stdout
            assert "dimensions:    1280x1024 pixels" in info
        servers = [first.server.pid, second.server.pid]
        names = [first.name, second.name]
    for pid in servers:
        # Waited for: not even a zombie is left of it.
        assert not Path(f"/proc/{pid}").exists()
    for name in names:
        assert not socket(name).exists()


@needs_x
def test_the_display_is_gone_when_the_block_fails():
    try:
        with PrivateDisplay() as display:
            pid = display.server.pid
            raise RuntimeError("a failing step")
    except RuntimeError:
        pass
    assert not Path(f"/proc/{pid}").exists()


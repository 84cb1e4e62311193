"""--record and the vector options refuse a mistake at once: one message naming the file or
the option, exit status 2, nothing installed, built or written."""
import pytest

from test_view_args import run_view

CASES = [
    (["--record", "out.avi"], "view: out.avi: unknown format .avi; known: .gif, .mp4, .webm, .png"),
    (["--record", "out"], "view: out: unknown format (no extension); known: .gif, .mp4, .webm, .png"),
    (["--svg", "out.pdf"], "view: out.pdf: unknown format .pdf; known: .svg"),
    (["--record", "nowhere/out.gif"], "view: nowhere/out.gif: no folder nowhere"),
    (["--record", "/proc/1/out.gif"], "view: /proc/1/out.gif: cannot write in /proc/1"),
    (["--record", "old.gif"], "view: old.gif exists; --force overwrites it"),
    (["--record", "shot.png"], "view: shot-0001.png exists; --force overwrites it"),
    (["--record", "out.gif", "--frames", "0"], "view: --frames takes a whole number above 0, not 0"),
    (["--record", "out.gif", "--frames", "-3"], "view: --frames takes a whole number above 0, not -3"),
    (["--record", "out.gif", "--frames", "ten"], "view: --frames takes a whole number above 0, not ten"),
    (["--record", "out.gif", "--frames", "2.5"], "view: --frames takes a whole number above 0, not 2.5"),
    (["--record", "out.gif", "--fps", "0"], "view: --fps takes a number from 0.1 to 1000, not 0"),
    (["--record", "out.gif", "--fps", "1e-300"],
     "view: --fps takes a number from 0.1 to 1000, not 1e-300"),
    (["--record", "out.gif", "--fps", "1001"],
     "view: --fps takes a number from 0.1 to 1000, not 1001"),
    (["--pdf", "out.pdf", "--frame", "x"], "view: --frame takes a whole number above 0, not x"),
    (["--frames", "10"], "view: --frames goes with --record"),
    (["--record", "out.gif", "--frame", "2"], "view: --frame and --record do not go together: "
     "--record takes every frame from the first; --frames says how many"),
    (["--force"], "view: --force goes with --record or --svg or --pdf or --eps"),
    (["--record", "a.gif", "--svg", "b.svg"], "view: --record and --svg cannot go together; one at a time"),
    (["--record", "a.gif", "--watch"], "view: --record and --watch cannot go together; one at a time"),
    (["--svg", "a.svg", "--sanitize"], "view: --svg and --sanitize cannot go together; one at a time"),
]


@pytest.mark.parametrize("args, message", CASES)
def test_a_mistake_is_refused_before_anything_runs(tmp_path, args, message):
    (tmp_path / "old.gif").write_bytes(b"GIF89a")
    (tmp_path / "shot-0001.png").write_bytes(b"\x89PNG")
    before = sorted(tmp_path.iterdir())
    result = run_view(*args, cwd=tmp_path)
    assert result.returncode == 2
    assert result.stderr.splitlines()[0] == message
    assert sorted(tmp_path.iterdir()) == before, "nothing built or written"
    assert (tmp_path / "old.gif").read_bytes() == b"GIF89a"

"""A take as a user keeps it: the same bytes on every run, and never lost, whether the command is
interrupted, the program crashes over an existing file, or the command is killed. Recorded with
the counting drawing, whose frames depend on their number alone.

Run by ctest (tests/record/CMakeLists.txt), with record_test.py's settings."""
import hashlib
import os
import re
import signal
import subprocess
import time

import pytest

from record_test import COUNTING, RUN, frames_of, headless, record, rgb

# Far more frames than a test waits for, so that a take is always cut short in the middle.
ENDLESS = 100000


def digests(folder):
    return {p.name: hashlib.sha256(p.read_bytes()).hexdigest() for p in sorted(folder.iterdir())}


def frame_count(path):
    return int(subprocess.run(["ffprobe", "-v", "error", "-count_frames", "-show_entries",
                               "stream=nb_read_frames", "-of", "csv=p=0", str(path)], check=True,
                              text=True, stdout=subprocess.PIPE).stdout)


@pytest.mark.parametrize("kind", ["gif", "png", "mp4", "webm"])
def test_every_format_is_the_same_bytes_on_every_run(tmp_path, kind):
    runs = [tmp_path / "first", tmp_path / "second"]
    for folder in runs:
        folder.mkdir()
        result = record("--fps", 25, "--frames", 12, folder / f"counting.{kind}", COUNTING)
        assert result.returncode == 0, result.stderr
    first, second = map(digests, runs)
    assert len(first) == (12 if kind == "png" else 1)
    assert first == second


def started(out, *args):
    """The record command taking ENDLESS frames into out, in a process group of its own as a
    shell's job, once its first frame is in its work folder's intermediate file."""
    # A fixed --fps: the counting drawing's 10 ms frames are too short for a GIF to show each.
    command = subprocess.Popen(["python3", str(RUN), "record", "--fps", "25", "--frames",
                                str(ENDLESS), str(out),
                                COUNTING, *args], env=headless(), text=True,
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               start_new_session=True)
    deadline = time.monotonic() + 30
    while not any(p.stat().st_size for p in out.parent.glob(f".{out.stem}-*/frames.mov")):
        assert command.poll() is None and time.monotonic() < deadline, command.communicate()
        time.sleep(0.05)
    return command


@pytest.mark.parametrize("number, to_group", [(signal.SIGINT, True), (signal.SIGTERM, False)])
def test_an_interrupted_take_keeps_its_frames(tmp_path, number, to_group):
    out = tmp_path / "interrupted.gif"
    command = started(out)
    time.sleep(0.3)
    # Ctrl-C reaches the terminal's whole job; kill, the command alone.
    if to_group:
        os.killpg(command.pid, number)
    else:
        command.send_signal(number)
    _, stderr = command.communicate(timeout=120)
    assert command.returncode == 128 + number, stderr
    told = "SIGINT (Ctrl-C)" if number == signal.SIGINT else "SIGTERM"
    match = re.search(rf"was stopped by {re.escape(told)} after (\d+) of {ENDLESS} frames; kept "
                      rf"them in {re.escape(str(out))}$", stderr.strip())
    assert match, stderr
    kept = int(match.group(1))
    assert kept >= 2 and frame_count(out) == kept
    # The last frame kept is the kth the program drew.
    assert rgb(frames_of(out, tmp_path / "frames")[-1])[2][0] == kept % 256
    assert sorted(p.name for p in tmp_path.iterdir()) == ["frames", out.name], "no work left"


@pytest.mark.parametrize("kind, made", [("gif", ["taken.gif", "taken.partial.gif"]),
                                        ("png", [*(f"taken-{n:04d}.png" for n in range(1, 21)),
                                                 *(f"taken.partial-{n:04d}.png"
                                                   for n in range(1, 8))])])
def test_a_take_cut_short_never_replaces_a_file(tmp_path, kind, made):
    out = tmp_path / f"taken.{kind}"
    # A fixed --fps: the counting drawing's 10 ms frames are too short for a GIF to show each.
    assert record("--fps", 25, "--frames", 20, out, COUNTING).returncode == 0
    before = digests(tmp_path)
    result = record("--fps", 25, "--force", "--frames", 20, out, COUNTING, "--abort-after", 7)
    assert result.returncode == 1
    kept_in = tmp_path / f"taken.partial.{kind}"
    assert (f"ended by signal 6 (SIGABRT) after 7 of 20 frames; kept them in {kept_in}, beside "
            f"{out}, which is as it was") in result.stderr
    after = digests(tmp_path)
    assert sorted(after) == sorted(made)
    assert {name: after[name] for name in before} == before, "the complete take is untouched"
    pictures = (frames_of(kept_in, tmp_path / "frames") if kind == "gif" else
                sorted(tmp_path.glob("taken.partial-*.png")))
    assert [rgb(picture)[2][0] for picture in pictures] == list(range(1, 8))
    # A complete take over it replaces it.
    assert record("--fps", 25, "--force", "--frames", 5, out, COUNTING).returncode == 0
    if kind == "gif":
        assert frame_count(out) == 5
    else:
        assert len(list(tmp_path.glob("taken-*.png"))) == 5


def descendants(pid):
    """The processes under pid, as (pid, name)."""
    found = []
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{task}/children") as children:
                kids = [int(kid) for kid in children.read().split()]
        except OSError:
            continue
        for kid in kids:
            with open(f"/proc/{kid}/comm") as name:
                found.append((kid, name.read().strip()))
            found += descendants(kid)
    return found


def running(pid):
    """Whether pid is a process that runs: not gone, and not a zombie left to be reaped."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def test_a_killed_command_leaves_no_process_and_the_next_run_clears_its_work(tmp_path):
    killed = started(tmp_path / "killed.gif")
    children = descendants(killed.pid)
    names = {name for _, name in children}
    assert {"Xvfb", "ffmpeg"} <= names and any(n.startswith("counting") for n in names), names
    killed.kill()
    killed.wait()  # its pipes stay open while a child that outlived it holds them
    deadline = time.monotonic() + 10
    while any(running(pid) for pid, _ in children) and time.monotonic() < deadline:
        time.sleep(0.05)
    outlived = [child for child in children if running(child[0])]
    for pid, _ in outlived:
        os.kill(pid, signal.SIGKILL)
    assert not outlived
    left = list(tmp_path.glob(".killed-*"))
    assert len(left) == 1
    # The next run clears the dead run's folder, and leaves a live run's alone.
    live = started(tmp_path / "live.gif")
    assert record("--frames", 3, tmp_path / "next.gif", COUNTING).returncode == 0
    assert not left[0].exists()
    assert len(list(tmp_path.glob(".live-*"))) == 1
    live.terminate()
    live.communicate(timeout=120)
    assert live.returncode == 128 + signal.SIGTERM
    assert sorted(p.name for p in tmp_path.iterdir()) == ["live.gif", "next.gif"]

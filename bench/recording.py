#!/usr/bin/env python3
"""What recording costs the viewer, measured side by side in one run, written as JSON.

Usage: recording.py OUT.json BUILD_DIR SWAP_TIMER.so

- take: the viewer's 150 frames recorded into a GIF on the program's own clock, three times:
  how long the take plays against the wall time the program ran for it, from its start to its
  last frame streamed (drawing and capture), and the whole take with the GIF written;
- pacing: the viewer's frames a second unrecorded, then recorded on the wall clock
  (--real-time) into a GIF, three times over on one private X display, both timed by the same
  preloaded swap timer; the ratio of the two;
- capture: what taking one 640x480 frame costs the viewer, as the recorder reports it, read
  straight into shared memory and through the pixel-pack buffer (ORVANDEL_RECORD_PACK_BUFFER),
  side by side;
- encoding: the time to turn 250 recorded frames into a GIF and into an MP4;
- memory: the peak resident memory of the record command for 150 and for 600 frames, its own
  and its largest child's (ffmpeg or the viewer): the same, as the frames stream through."""
from __future__ import annotations

import json
import statistics
import struct
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "scripts"))

from run import encode, record  # noqa: E402
from run.processes import Interruptions, stop  # noqa: E402
from run.xserver import PrivateDisplay  # noqa: E402

FRAMES = 250
TAKE_FRAMES = 150  # the record command's default
MEMORY_FRAMES = (150, 600)
UNRECORDED_SECONDS = 6
WARM_UP_FRAMES = 20


def swaps(log: Path) -> tuple[float, float]:
    """From the swap timer's log (bench/swap_timer.cpp), after the warm-up: swaps a second, and
    the median time a swap takes in ms."""
    data = log.read_bytes()
    count = struct.unpack_from("<q", data, 0)[0]
    records = [struct.unpack_from("<3q", data, 24 + 24 * i) for i in range(count)]
    records = records[WARM_UP_FRAMES:]
    rate = (len(records) - 1) * 1e9 / (records[-1][1] - records[0][1])
    return rate, statistics.median(end - start for _, start, end in records) / 1e6


def unrecorded(viewer: Path, timer: Path, env: dict[str, str], scratch: Path) -> tuple[float, float]:
    log = scratch / "unrecorded.bin"
    program = subprocess.Popen([str(viewer)], env={**env, "LD_PRELOAD": str(timer),
                                                   "ORVANDEL_FRAME_LOG": str(log)})
    time.sleep(UNRECORDED_SECONDS)
    stop(program)
    return swaps(log)


def recorded(viewer: Path, timer: Path, env: dict[str, str], library_dir: Path,
             scratch: Path) -> tuple[tuple[float, float], list[int], Path]:
    log = scratch / "recorded.bin"
    out = scratch / "out.gif"
    recording = record.Recording(out=out, command=[str(viewer)], frames=FRAMES, who="bench",
                                 library_dir=library_dir, wait=20, real_time=True)
    folder = Path(tempfile.mkdtemp(dir=scratch))
    with Interruptions() as caught:
        intermediate, pace, short = record.stream(
            recording, {**env, "LD_PRELOAD": str(timer), "ORVANDEL_FRAME_LOG": str(log)}, folder,
            caught)
    if short or intermediate is None:
        raise SystemExit(f"recording.py: the viewer {short or 'swapped no frame'}")
    return swaps(log), pace.costs[1:], intermediate.path


def take(viewer: Path, env: dict[str, str], library_dir: Path, scratch: Path) -> dict[str, float]:
    """One take of the viewer on its own clock, as the record command makes it."""
    recording = record.Recording(out=scratch / "take.gif", command=[str(viewer)],
                                 frames=TAKE_FRAMES, who="bench", library_dir=library_dir, wait=20)
    folder = Path(tempfile.mkdtemp(dir=scratch))
    start = time.monotonic()
    with Interruptions() as caught:
        intermediate, pace, short = record.stream(recording, env, folder, caught)
    streamed = time.monotonic()
    if short or intermediate is None:
        raise SystemExit(f"recording.py: the viewer {short or 'swapped no frame'}")
    durations = pace.durations_us(0)
    encode.make(intermediate.path, recording.out, durations, folder)
    end = time.monotonic()
    return {"plays_s": sum(durations) / 1e6, "record_s": end - start,
            "stream_s": streamed - start}


def timed(action) -> float:
    start = time.monotonic()
    action()
    return time.monotonic() - start


def peak_memory_kib(frames: int, viewer: Path, library_dir: Path, scratch: Path) -> list[int]:
    """The record command's peak resident memory over a whole recording, in a process of its
    own: its own, and its largest child's."""
    script = (f"import resource, sys; sys.path.insert(0, {str(ROOT / 'scripts')!r}); "
              "from run import cli; status = cli.main(sys.argv[1:]); "
              "print(resource.getrusage(resource.RUSAGE_SELF).ru_maxrss, "
              "resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss); sys.exit(status)")
    out = scratch / f"memory-{frames}.gif"
    result = subprocess.run([sys.executable, "-c", script, "record", "--frames", str(frames),
                             str(out), str(viewer)],
                            env={"PATH": "/usr/bin:/bin", "ORVANDEL_RECORDER_DIR": str(library_dir)},
                            stdout=subprocess.PIPE, text=True, check=True)
    return [int(n) for n in result.stdout.split()[-2:]]


def main() -> None:
    out, build, timer = Path(sys.argv[1]), Path(sys.argv[2]), Path(sys.argv[3]).resolve()
    viewer, library_dir = build / "app" / "orvandel", build / "record"
    results: dict[str, object] = {}
    with tempfile.TemporaryDirectory() as name, PrivateDisplay() as display:
        scratch = Path(name)
        env = display.env()
        takes = [take(viewer, env, library_dir, scratch) for _ in range(3)]
        results["take"] = takes
        results["take_ratio"] = statistics.median(t["plays_s"] / t["stream_s"] for t in takes)
        ratios, overheads, pack_overheads, intermediate = [], [], [], None
        pack_buffer = {**env, "ORVANDEL_RECORD_PACK_BUFFER": "1"}
        for _ in range(3):
            plain, plain_swap = unrecorded(viewer, timer, env, scratch)
            (fps, swap), frame_costs, intermediate = recorded(viewer, timer, env, library_dir,
                                                               scratch)
            ratios.append(fps / plain)
            # Reading the frame waits for its drawing to finish, which the swap then need not:
            # what recording adds is the read and the send, less what the swap saves.
            capture = statistics.median(frame_costs) / 1e6
            overheads.append(capture + swap - plain_swap)
            (_, pack_swap), pack_costs, _ = recorded(viewer, timer, pack_buffer, library_dir,
                                                     scratch)
            pack_overheads.append(statistics.median(pack_costs) / 1e6 + pack_swap - plain_swap)
            results.setdefault("pacing", []).append({"unrecorded": plain, "recorded": fps,
                                                     "capture_ms": capture, "swap_ms": swap,
                                                     "unrecorded_swap_ms": plain_swap})
        results["pacing_ratio"] = statistics.median(ratios)
        results["capture_overhead_ms"] = statistics.median(overheads)
        results["capture_pack_buffer_overhead_ms"] = statistics.median(pack_overheads)
        assert intermediate is not None
        for kind in ("gif", "mp4"):
            results[f"encode_{kind}_s"] = timed(lambda: encode.make(
                intermediate, scratch / f"encoded.{kind}", [20000] * FRAMES,
                Path(tempfile.mkdtemp(dir=scratch))))
        results["frames"] = FRAMES
        results["memory_kib"] = {str(n): peak_memory_kib(n, viewer, library_dir, scratch)
                                 for n in MEMORY_FRAMES}
        results["frame_kib"] = 640 * 480 * 4 / 1024
    out.write_text(json.dumps(results, indent=1))


if __name__ == "__main__":
    main()

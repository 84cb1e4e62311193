#!/usr/bin/env python3
"""Turns the raw results of scripts/bench into its one table.

Usage: table.py RESULTS_DIR

RESULTS_DIR holds what scripts/bench wrote: gl-N.txt, words-N.txt, math-N.txt and model-N.txt (the --paired
output of bench_gl, bench_math and bench_model, one file per run), streams.txt, equality.txt, frames.bin (the swap timer's log),
pacing.txt (warm-up and measured seconds), web-pacing.json (bench/web_pacing.js: the viewer's page
in headless Chromium), recording.json (bench/recording.py), frames.callgrind and frames.count,
machine.txt, live-window.json (bench/live_loop.py), live-page.json (bench/live_page.js) and
web-speed.json (bench/web_speed.js: the timing drawings on the desktop and as pages).
Only the standard library is used.
"""

import json
import re
import statistics
import struct
import sys
from pathlib import Path

PERIOD_MS = 20.0


def median(values):
    return statistics.median(values)


def load_runs(directory, prefix):
    """Per run (one file each), every case's median ns a call: "name/a", "name/b" and, for the
    pairs, "name/ratio", the ratio of the two medians, as bench/paired.h prints them."""
    runs = []
    for path in sorted(directory.glob(prefix + "-*.txt"), key=lambda p: int(p.stem.split("-")[-1])):
        run = {}
        for line in path.read_text().splitlines():
            fields = line.split()
            if len(fields) == 2:
                run[fields[0]] = float(fields[1])
            elif len(fields) == 5:
                run[fields[0] + "/a"] = float(fields[1])
                run[fields[0] + "/b"] = float(fields[2])
                run[fields[0] + "/ratio"] = float(fields[3])
        runs.append(run)
    return runs


def ratio_over_runs(runs, name):
    """Median over the runs of each run's ratio of medians, and the lowest and highest."""
    ratios = [run[name + "/ratio"] for run in runs]
    return median(ratios), min(ratios), max(ratios)


def fmt_ns(ns):
    if ns >= 1e6:
        return "%.2f ms" % (ns / 1e6)
    if ns >= 1e3:
        return "%.2f us" % (ns / 1e3)
    return "%.0f ns" % ns


def row(rows, group, measure, mine, peer, value, spread, target, met):
    rows.append((group, measure, mine, peer, value, spread, target, met))


def gl_rows(directory, rows):
    runs = load_runs(directory, "gl")
    if not runs:
        return
    # Drawing that does no arithmetic of its own is held to 1.05; the ellipses are explained below.
    pairs = [
        ("fillEllipse", "fillEllipse (100 points)", None),
        ("drawEllipse", "drawEllipse (100 points)", None),
        ("fillPolygon2", "fillPolygon2 of 100 points", 1.05),
        ("drawFrame", "drawFrame(1) + drawFrame(2)", 1.05),
        ("sceneFrame", "whole frame up to the swap", None),
        ("drawMesh", "drawMesh, 8192 vertices, 16384 faces", 1.05),
        ("drawSmoothMesh", "drawSmoothMesh, same mesh", 1.05),
    ]
    for name, label, target in pairs:
        mid, low, high = ratio_over_runs(runs, name)
        lib = median([r[name + "/a"] for r in runs])
        raw = median([r[name + "/b"] for r in runs])
        if target is None:
            goal, met = "explained", "by trig"
        else:
            goal, met = "<= %.2f" % target, "yes" if mid <= target else "NO"
        row(rows, "1 GL", label, fmt_ns(lib), fmt_ns(raw) + " raw", "%.3f" % mid,
            "%.3f-%.3f" % (low, high), goal, met)
    # The ellipse's cost beyond its GL calls, against its own arithmetic.
    for name in ("fillEllipse", "drawEllipse"):
        excess = [r[name + "/a"] - r[name + "/b"] for r in runs]
        points = [r["ellipsePoints/100"] for r in runs]
        shares = [e / p for e, p in zip(excess, points)]
        row(rows, "1 GL", name + ": (library - raw) / ellipsePoints(100)",
            fmt_ns(median(excess)), fmt_ns(median(points)), "%.2f" % median(shares),
            "%.2f-%.2f" % (min(shares), max(shares)), "", "")
    trig = [r["trig/100"] / r["ellipsePoints/100"] for r in runs]
    row(rows, "1 GL", "100 cos + 100 sin / ellipsePoints(100)", fmt_ns(median([r["trig/100"] for r in runs])),
        fmt_ns(median([r["ellipsePoints/100"] for r in runs])), "%.2f" % median(trig),
        "%.2f-%.2f" % (min(trig), max(trig)), "", "")
    # The frame's share that is not the library's: what the ellipses' arithmetic explains.
    frame_excess = [r["sceneFrame/a"] - r["sceneFrame/b"] for r in runs]
    ten = [10 * r["ellipsePoints/100"] for r in runs]
    row(rows, "1 GL", "whole frame: (library - raw) / 10 x ellipsePoints(100)", fmt_ns(median(frame_excess)),
        fmt_ns(median(ten)), "%.2f" % median([e / t for e, t in zip(frame_excess, ten)]),
        "%.2f-%.2f" % (min(e / t for e, t in zip(frame_excess, ten)), max(e / t for e, t in zip(frame_excess, ten))),
        "", "")


def words_rows(directory, rows):
    runs = load_runs(directory, "words")
    if not runs:
        return
    # The same GL calls on both sides; the library's side also decodes, looks up and lays out.
    for name, label in (("trueTypeText", "drawText, 1000 TrueType characters (10 lines of 100)"),
                        ("drawImage", "drawImage, 1024 x 1024, texture made once")):
        mid, low, high = ratio_over_runs(runs, name)
        lib = median([r[name + "/a"] for r in runs])
        raw = median([r[name + "/b"] for r in runs])
        row(rows, "1t text/image", label, fmt_ns(lib), fmt_ns(raw) + " raw", "%.3f" % mid,
            "%.3f-%.3f" % (low, high), "<= 1.05", "yes" if mid <= 1.05 else "NO")


def math_rows(directory, rows, equality):
    runs = load_runs(directory, "math")
    if not runs:
        return
    labels = {"transform": "transform, a matrix a vector", "transform_one": "transform, one matrix"}
    for op in ("multiply", "transform", "transform_one", "normalize", "cross", "dot"):
        mid, low, high = ratio_over_runs(runs, op)
        lib = median([r[op + "/a"] for r in runs])
        glm = median([r[op + "/b"] for r in runs])
        same = equality.get(op, "?")
        row(rows, "2 math", "%s (results: %s)" % (labels.get(op, op), same), fmt_ns(lib), fmt_ns(glm) + " GLM",
            "%.3f" % mid, "%.3f-%.3f" % (low, high), "<= 1.0",
            "yes" if mid <= 1.0 else ("tie" if mid <= 1.01 and low <= 1.0 else "NO"))


def model_rows(directory, rows):
    runs = load_runs(directory, "model")
    if not runs:
        return
    # Loading reads the file and checks every line before tinyobjloader parses it, then builds the
    # record; tinyobjloader's LoadObj reads the same file into its own attrib and shapes.
    for name, label in (("loadMeshObj", "loadMesh, OBJ of 8192 vertices, 16384 faces"),
                        ("loadSmoothMeshObj", "loadSmoothMesh, same OBJ")):
        mid, low, high = ratio_over_runs(runs, name)
        ours = median([r[name + "/a"] for r in runs])
        peer = median([r[name + "/b"] for r in runs])
        row(rows, "5 models", label, fmt_ns(ours), fmt_ns(peer) + " tinyobj", "%.3f" % mid,
            "%.3f-%.3f" % (low, high), "<= 1.15", "yes" if mid <= 1.15 else "NO")
    # Throughput: the file's bytes over the median load time.
    rates = [r["stlBinary/bytes"] / r["stlBinary"] * 1e3 for r in runs]  # bytes/ns -> MB/s
    row(rows, "5 models", "loadMesh, binary STL of 16384 triangles (%d KB), welded" %
        (runs[0]["stlBinary/bytes"] // 1000), fmt_ns(median([r["stlBinary"] for r in runs])),
        "", "%.0f MB/s" % median(rates), "%.0f-%.0f MB/s" % (min(rates), max(rates)), "", "")
    # The simplifier: the simplifying load beside the same load refused (read, parsed, counted);
    # the ratio says how much of the load the simplification is.
    ratios = [r["simplify70k"] / r["simplify70k/refused"] for r in runs]
    row(rows, "5 models", "loadSmoothMesh simplifying an OBJ of 70000 triangles to 16000",
        fmt_ns(median([r["simplify70k"] for r in runs])),
        fmt_ns(median([r["simplify70k/refused"] for r in runs])) + " refused",
        "%.2f" % median(ratios), "%.2f-%.2f" % (min(ratios), max(ratios)), "", "")


def read_equality(path):
    equality = {}
    if not path.exists():
        return equality
    for line in path.read_text().splitlines():
        name, equal, count, worst = line.split()
        if equal == count:
            equality[name] = "equal %s/%s" % (equal, count)
        else:
            equality[name] = "equal %s/%s, max diff %s" % (equal, count, worst)
    return equality


def pacing_summary(rows, section, span, frames, draws, gaps, draw_what, wait_what):
    """Timer frames a second against 1000 / (20 + draw time), the draw time against the period,
    and the timer's wait; span in seconds, draws and gaps in milliseconds."""
    fps = (frames - 1) / span
    mean_draw = statistics.mean(draws)
    limit = 1000.0 / (PERIOD_MS + mean_draw)
    row(rows, section, "timer frames/s over %.1f s (%d frames)" % (span, frames), "%.2f/s" % fps,
        "%.2f/s limit" % limit, "%.3f" % (fps / limit), "", ">= 0.98", "yes" if fps / limit >= 0.98 else "NO")
    med = median(draws)
    p95 = sorted(draws)[int(0.95 * (len(draws) - 1))]
    row(rows, section, "%s (median; mean %.2f, p95 %.2f ms)" % (draw_what, mean_draw, p95),
        "%.2f ms" % med, "20 ms period", "%.3f" % (med / PERIOD_MS), "", "<= 0.10",
        "yes" if med / PERIOD_MS <= 0.10 else "NO")
    row(rows, section, "%s (median; mean %.2f ms)" % (wait_what, statistics.mean(gaps)),
        "%.2f ms" % median(gaps), "20 ms", "%.3f" % (median(gaps) / PERIOD_MS),
        "%.2f-%.2f ms" % (min(gaps), max(gaps)), "", "")


def pacing_rows(directory, rows):
    log = directory / "frames.bin"
    if not log.exists():
        return
    warmup, seconds = (float(x) for x in (directory / "pacing.txt").read_text().split())
    data = log.read_bytes()
    count = struct.unpack_from("q", data, 0)[0]
    records = [struct.unpack_from("qqq", data, 24 + 24 * i) for i in range(count)]
    start = records[0][0] + warmup * 1e9
    window = [r for r in records if start <= r[0] <= start + seconds * 1e9]
    # Timer frames a second: frames begun in the window, over the time from the first to the last.
    span = (window[-1][0] - window[0][0]) / 1e9
    draws = [(r[2] - r[0]) / 1e6 for r in window]
    gaps = [(b[0] - a[2]) / 1e6 for a, b in zip(window, window[1:])]
    pacing_summary(rows, "3 pacing", span, len(window), draws, gaps, "draw time, clear to swap end",
                   "swap end to next clear, the timer's wait")


def web_pacing_rows(directory, rows):
    """The viewer's page in the browser, measured as the desktop's window: timer ticks a second
    against 1000 / (20 + draw time), and the draw time (the tick's callback: the frame drawn and
    handed to WebGL, then the re-arming) against the 20 ms period."""
    log = directory / "web-pacing.json"
    if not log.exists():
        return
    data = json.loads(log.read_text())
    ticks = data["ticks"]
    start = ticks[0]["firedAt"] + data["warmup"] * 1000
    window = [t for t in ticks if start <= t["firedAt"] <= start + data["seconds"] * 1000]
    span = (window[-1]["firedAt"] - window[0]["firedAt"]) / 1000
    draws = [t["drawMs"] for t in window]
    gaps = [b["firedAt"] - a["firedAt"] - a["drawMs"] for a, b in zip(window, window[1:])]
    pacing_summary(rows, "3w browser", span, len(window), draws, gaps, "draw time, timer callback",
                   "callback end to next tick, the timer's wait")


def web_speed_rows(directory, rows):
    """Each timing drawing's median frame, glClear to glFinish and a one-pixel read, as a page
    against the same drawing on the desktop (bench/web_speed.js), with the WebGL draw calls of
    the page's frame, which batching brings down."""
    path = directory / "web-speed.json"
    if not path.exists():
        return
    for drawing in json.loads(path.read_text())["drawings"]:
        page, desktop = drawing["page"], drawing["desktop"]
        ratio = page["median_ms"] / desktop["median_ms"]
        row(rows, "3s page speed", "%s, median frame (WebGL draws on the page: %d)" %
            (drawing["label"], round(page["draws_per_frame"])),
            "%.2f ms" % page["median_ms"], "%.2f ms desktop" % desktop["median_ms"], "%.2f" % ratio,
            "%.1f-%.1f / %.1f-%.1f ms" % (page["min_ms"], page["max_ms"], desktop["min_ms"], desktop["max_ms"]),
            "<= 1.5", "yes" if ratio <= 1.5 else "NO")


def recording_rows(directory, rows):
    """What recording costs the viewer (bench/recording.py): a take's playing time against the
    time to record it, the capture of a frame against the 20 ms period, the pacing recorded on
    the wall clock against unrecorded, the encoding and the memory."""
    path = directory / "recording.json"
    if not path.exists():
        return
    data = json.loads(path.read_text())
    takes = data["take"]
    plays = median([t["plays_s"] for t in takes])
    row(rows, "4 recording", "the viewer's 150 frames: playing time against the time to record",
        "%.2f s" % plays, "%.2f s" % median([t["stream_s"] for t in takes]),
        "%.2f" % data["take_ratio"],
        "with the GIF %.2f s, %d runs" % (median([t["record_s"] for t in takes]), len(takes)),
        ">= 4", "yes" if data["take_ratio"] >= 4 else "NO")
    overhead = data["capture_overhead_ms"]
    row(rows, "4 recording", "capture of a 640x480 frame, read into shared memory, less the "
        "swap's saving", "%.2f ms" % overhead, "20 ms period", "%.3f" % (overhead / PERIOD_MS), "",
        "<= 1 ms", "yes" if overhead <= 1.0 else "NO")
    if "capture_pack_buffer_overhead_ms" in data:
        pack = data["capture_pack_buffer_overhead_ms"]
        row(rows, "4 recording", "capture read into shared memory, against the pixel-pack buffer",
            "%.2f ms" % overhead, "%.2f ms" % pack, "%.3f" % (overhead / pack), "3 runs each",
            "<= 1 ms", "yes" if overhead <= 1.0 else "NO")
    pacing = data["pacing"]
    row(rows, "4 recording", "frames/s recording on the wall clock, against unrecorded",
        "%.2f/s" % median([p["recorded"] for p in pacing]),
        "%.2f/s" % median([p["unrecorded"] for p in pacing]), "%.3f" % data["pacing_ratio"],
        "%d runs" % len(pacing), ">= 0.95", "yes" if data["pacing_ratio"] >= 0.95 else "NO")
    for kind in ("gif", "mp4"):
        row(rows, "4 recording", "encoding %d frames into %s" % (data["frames"], kind.upper()),
            "%.2f s" % data["encode_%s_s" % kind], "", "", "", "", "")
    (short, long_), memory = sorted(data["memory_kib"], key=int), data["memory_kib"]
    for n, whose in ((0, "the command's own"), (1, "its largest child's")):
        low, high = memory[short][n], memory[long_][n]
        row(rows, "4 recording", "peak memory, %s: %s frames and %s" % (whose, short, long_),
            "%.1f MiB" % (low / 1024), "%.1f MiB" % (high / 1024), "%.3f" % (high / low),
            "a frame: %.1f MiB" % (data["frame_kib"] / 1024), "<= 1.05",
            "yes" if high <= 1.05 * low else "NO")


def p95(values):
    """The 95th percentile, between the nearest values."""
    return statistics.quantiles(values, n=20, method="inclusive")[-1]


def live_rows(directory, rows):
    """The live loop: a save to the new window and to the new PNG, each against compiling and
    linking the file by hand, `scripts/view` again with nothing changed (bench/live_loop.py), and
    a save to the reloaded page against the Emscripten build alone (bench/live_page.js). The
    ratio is of the medians; the spread is the 95th percentile of each side."""
    window = directory / "live-window.json"
    if window.exists():
        data = json.loads(window.read_text())
        for what, saves, hand in (
                ("save to new window's first frame", data["saves"], data["by_hand"]),
                ("save to new PNG", data.get("picture_saves"), data.get("picture_by_hand")),
                ("the rebuild of a save alone", data.get("rebuild"),
                 data.get("rebuild_by_hand"))):
            if not saves:
                continue
            ratio = median(saves) / median(hand)
            row(rows, "5 live", "%s, median of %d saves" % (what, len(saves)),
                "%.2f s" % median(saves), "%.2f s by hand" % median(hand), "%.2f" % ratio,
                "p95 %.2f s / %.2f s" % (p95(saves), p95(hand)), "<= 1.2",
                "yes" if ratio <= 1.2 else "NO")
        # What the precompiled header gains: the same compile and link by hand with it, against
        # without, after each of the saves above.
        hand = sum((data.get(f"{side}by_hand") or [] for side in ("", "picture_", "rebuild_")), [])
        hand_pch = sum((data.get(f"{side}by_hand_pch") or []
                        for side in ("", "picture_", "rebuild_")), [])
        if hand and len(hand_pch) == len(hand):
            row(rows, "5 live", "compile and link by hand with the precompiled header, %d saves"
                % len(hand_pch), "%.2f s" % median(hand_pch), "%.2f s without" % median(hand),
                "%.2f" % (median(hand_pch) / median(hand)),
                "p95 %.2f s / %.2f s" % (p95(hand_pch), p95(hand)), "", "")
        again = data.get("again")
        if again:
            row(rows, "5 live", "scripts/view first_drawing.cpp again, nothing changed, %d runs"
                % len(again), "%.2f s" % median(again), "", "", "p95 %.2f s" % p95(again),
                "<= 1 s", "yes" if median(again) <= 1.0 else "NO")
    page = directory / "live-page.json"
    if page.exists():
        data = json.loads(page.read_text())
        for name, measure in ((median, "median"), (p95, "95th percentile")):
            saves, build = name(data["saves"]), name(data["builds"])
            row(rows, "5 live", "save to reloaded page, %s of %d saves" % (measure, len(data["saves"])),
                "%.2f s" % saves, "%.2f s em++ by hand" % build, "%+.2f s" % (saves - build),
                "%.2f-%.2f s" % (min(data["saves"]), max(data["saves"])), "<= em++ + 0.5 s",
                "yes" if saves - build <= 0.5 else "NO")


def callgrind_costs(path):
    """Total instructions, and the inclusive instructions of every call, caller -> callee."""
    names = {}
    calls = {}
    total = 0
    fn = cfn = None
    pending_call = False

    def name_of(text):
        match = re.match(r"\((\d+)\)(?: (.*))?$", text)
        if not match:
            return text
        if match.group(2) is not None:
            names[match.group(1)] = match.group(2)
        return names[match.group(1)]

    for line in path.read_text(errors="replace").splitlines():
        if line.startswith("fn="):
            fn = name_of(line[3:])
        elif line.startswith("cfn="):
            cfn = name_of(line[4:])
        elif line.startswith("calls="):
            pending_call = True
        elif line.startswith("totals:"):
            total = int(line.split()[1])
        elif pending_call and line and (line[0].isdigit() or line[0] in "+-*"):
            cost = int(line.split()[-1])
            calls[(fn, cfn)] = calls.get((fn, cfn), 0) + cost
            pending_call = False
    return total, calls


def callgrind_rows(directory, rows):
    path = directory / "frames.callgrind"
    if not path.exists():
        return
    frames = int((directory / "frames.count").read_text())
    total, calls = callgrind_costs(path)
    recorder = re.compile(r"^gl(u|ut)?[A-Z]\w*$")
    double_trig = re.compile(r"^(__)?(sin|cos|sincos)(_\w+)?$")
    float_trig = re.compile(r"^(__)?(sinf|cosf|sincosf)(_\w+)?$")
    recorded = sum(cost for (caller, callee), cost in calls.items()
                   if recorder.match(callee) and not recorder.match(caller or ""))
    # Only the ellipses take double sines and cosines in a frame, only the camera float ones;
    # ellipsePoints is inlined into the ellipse draws, so the callers are not named.
    def trig_from_outside(pattern):
        return sum(cost for (caller, callee), cost in calls.items()
                   if pattern.match(callee) and not (double_trig.match(caller or "") or float_trig.match(caller or "")))
    ellipse_trig = trig_from_outside(double_trig)
    camera_trig = trig_from_outside(float_trig)
    own = total - recorded
    row(rows, "4 instructions", "one frame, the system's own code (recorder's %d/frame taken out)" % (recorded // frames),
        "%d Ir" % (own // frames), "", "", "", "", "")
    raw_path = directory / "raw-frames.callgrind"
    if raw_path.exists():
        raw_total, raw_calls = callgrind_costs(raw_path)
        raw_recorded = sum(cost for (caller, callee), cost in raw_calls.items()
                           if recorder.match(callee) and not recorder.match(caller or ""))
        raw_own = raw_total - raw_recorded
        # onDisplay's swap is one call more than the raw frame makes: a few instructions.
        row(rows, "4 instructions", "  the same frame hand-written from precomputed data", "%d Ir" % (raw_own // frames),
            "", "", "", "", "")
        row(rows, "4 instructions", "  library over hand-written: the excess that is trig",
            "%d Ir" % ((own - raw_own) // frames), "%d Ir" % (ellipse_trig // frames),
            "%.3f" % (ellipse_trig / (own - raw_own)), "", "", "")
    row(rows, "4 instructions", "  of which the ellipses' 1000 cos + 1000 sin", "%d Ir" % (ellipse_trig // frames),
        "%d Ir" % (own // frames), "%.3f" % (ellipse_trig / own), "", "", "")
    row(rows, "4 instructions", "  of which the camera's float sin and cos", "%d Ir" % (camera_trig // frames),
        "%d Ir" % (own // frames), "%.4f" % (camera_trig / own), "", "", "")


def main():
    directory = Path(sys.argv[1])
    rows = []
    gl_rows(directory, rows)
    words_rows(directory, rows)
    math_rows(directory, rows, read_equality(directory / "equality.txt"))
    model_rows(directory, rows)
    pacing_rows(directory, rows)
    web_pacing_rows(directory, rows)
    web_speed_rows(directory, rows)
    recording_rows(directory, rows)
    callgrind_rows(directory, rows)
    live_rows(directory, rows)

    header = ("part", "measure", "ours", "against", "ratio", "spread", "target", "met")
    widths = [max(len(str(r[i])) for r in rows + [header]) for i in range(len(header))]
    def line(cells):
        return "| " + " | ".join(str(c).ljust(w) for c, w in zip(cells, widths)) + " |"
    print(line(header))
    print("|" + "|".join("-" * (w + 2) for w in widths) + "|")
    for r in rows:
        print(line(r))

    streams = directory / "streams.txt"
    if streams.exists():
        lines = streams.read_text().split("\n")
        differing = [l for l in lines if "DIFFERENT" in l]
        print()
        print("GL call streams, library against raw: %s" %
              ("identical for all %d pairs" % len([l for l in lines if l]) if not differing else "DIFFERENT: " + "; ".join(differing)))
    machine = directory / "machine.txt"
    if machine.exists():
        print(machine.read_text().rstrip())


if __name__ == "__main__":
    main()

"""Recordings and vector frames as a user takes them, headless, with the real recorder, ffmpeg,
gl2ps, rsvg-convert, pdftoppm and pdftotext; the frames judged by the tests' own model of the
viewer (web_view_check), by the frame number that the counting drawing paints, or against the
window's own pixels of the labelled solid.

Run by ctest (tests/record/CMakeLists.txt), which sets ORVANDEL_SOURCE, ORVANDEL_BUILD,
ORVANDEL_VIEWER, ORVANDEL_RECORDER_DIR, ORVANDEL_CHECKER, ORVANDEL_COUNTING, ORVANDEL_SOLID and
ORVANDEL_CLOCKED."""
import hashlib
import os
import re
import subprocess
from pathlib import Path

import pytest

SOURCE = Path(os.environ["ORVANDEL_SOURCE"])
BUILD = Path(os.environ["ORVANDEL_BUILD"])
VIEWER = os.environ["ORVANDEL_VIEWER"]
CHECKER = os.environ["ORVANDEL_CHECKER"]
COUNTING = os.environ["ORVANDEL_COUNTING"]
SOLID = os.environ["ORVANDEL_SOLID"]
CLOCKED = os.environ["ORVANDEL_CLOCKED"]
RUN = SOURCE / "scripts" / "run"
STEP = 5  # world units the face moves a frame
# Measured from a picture, the face's offset is good to about a pixel (1.06 world units).
OFFSET_SLACK = 1.5


def headless(**extra):
    env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
    env.update(extra)
    return env


def record(*args, **extra):
    return subprocess.run(["python3", str(RUN), "record", *map(str, args)], env=headless(**extra),
                          text=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=240)


def screenshot(*args):
    return subprocess.run(["python3", str(RUN), "screenshot", *map(str, args)], env=headless(),
                          text=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)


def vector(*args):
    return subprocess.run(["python3", str(RUN), "vector", *map(str, args)], env=headless(),
                          text=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)


def frames_of(video, folder):
    """Every frame of a recording as its own PNG file, in order, none dropped or doubled."""
    folder.mkdir(exist_ok=True)
    subprocess.run(["ffmpeg", "-v", "error", "-nostdin", "-i", str(video), "-fps_mode",
                    "passthrough", str(folder / "%04d.png")], check=True)
    return sorted(folder.iterdir())


def rgb(picture):
    """The picture's size and its pixels as RGB bytes."""
    probe = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "stream=width,height", "-of",
                            "csv=p=0", str(picture)], check=True, text=True,
                           stdout=subprocess.PIPE).stdout.strip().split(",")
    data = subprocess.run(["ffmpeg", "-v", "error", "-nostdin", "-i", str(picture), "-f",
                           "rawvideo", "-pix_fmt", "rgb24", "-"], check=True,
                          stdout=subprocess.PIPE).stdout
    return int(probe[0]), int(probe[1]), data


def checker(command, picture):
    return subprocess.run([CHECKER, command, str(picture)], text=True, stdout=subprocess.PIPE)


def expected_offsets(count):
    """The viewer's face offset in frames 1 to count: up by a step a frame from 5, turning once
    past 50."""
    offsets, offset, step = [], 0, STEP
    for _ in range(count):
        if offset > 50:
            step = -step
        offset += step
        offsets.append(offset)
    return offsets


def assert_viewer_frames(pictures):
    """Frame n shows the face at the viewer's n-th offset, and every sixth frame holds only the
    viewer's colours."""
    expected = expected_offsets(len(pictures))
    for n, picture in enumerate(pictures):
        seen = checker("offset", picture)
        assert seen.returncode == 0, f"frame {n + 1}: {seen.stdout}"
        assert abs(float(seen.stdout) - expected[n]) <= OFFSET_SLACK, \
            f"frame {n + 1} shows the face at {seen.stdout.strip()}, expected {expected[n]}"
    for n in range(0, len(pictures), 6):
        colours = checker("palette", pictures[n])
        assert colours.returncode == 0, f"frame {n + 1}: {colours.stdout}"


def gif_delays(path):
    """The delay of every frame of a GIF, in hundredths of a second, from its graphic control
    extensions."""
    data = path.read_bytes()
    return [data[i + 4] | data[i + 5] << 8 for i in (m.start() for m in
                                                    re.finditer(rb"\x21\xf9\x04", data))]


def recorded_rate(result):
    match = re.search(r"Recorded (\d+) frames at ([0-9.]+) a second", result.stdout)
    assert match, result.stdout + result.stderr
    return int(match.group(1)), float(match.group(2))


def test_viewer_as_gif_every_frame_once_at_its_own_pace(tmp_path):
    out = tmp_path / "viewer.gif"
    result = record("--frames", 60, out, VIEWER)
    assert result.returncode == 0, result.stderr
    # On the program's clock the viewer's timer, re-armed 20 ms after each frame, is its pace.
    assert recorded_rate(result) == (60, 50.0)
    pictures = frames_of(out, tmp_path / "frames")
    assert len(pictures) == 60
    assert_viewer_frames(pictures)
    assert gif_delays(out) == [2] * 60


def test_viewer_as_png_files_one_a_frame(tmp_path):
    out = tmp_path / "viewer.png"
    # An earlier, longer recording: --force replaces it whole.
    for n in (1, 30):
        (tmp_path / f"viewer-{n:04d}.png").write_bytes(b"old")
    result = record("--force", "--frames", 24, out, VIEWER)
    assert result.returncode == 0, result.stderr
    names = sorted(p.name for p in tmp_path.iterdir() if p.suffix == ".png")
    assert names == [f"viewer-{n:04d}.png" for n in range(1, 25)]
    assert_viewer_frames([tmp_path / name for name in names])


@pytest.mark.parametrize("kind, codec", [("mp4", "h264"), ("webm", "vp9")])
def test_video_holds_every_frame_at_the_window_size(tmp_path, kind, codec):
    out = tmp_path / f"viewer.{kind}"
    assert record("--frames", 30, out, VIEWER).returncode == 0
    probe = subprocess.run(["ffprobe", "-v", "error", "-count_frames", "-show_entries",
                            "stream=codec_name,width,height,pix_fmt,nb_read_frames", "-of",
                            "default=nw=1", str(out)], check=True, text=True,
                           stdout=subprocess.PIPE).stdout
    fields = dict(line.split("=", 1) for line in probe.split())
    assert fields == {"codec_name": codec, "width": "640", "height": "480", "pix_fmt": "yuv420p",
                      "nb_read_frames": "30"}
    # 4:2:0 blurs the disc's edge by a pixel or two, but frame 30 is still told from its
    # neighbours, a step either side.
    pictures = frames_of(out, tmp_path / "frames")
    assert abs(float(checker("offset", pictures[29]).stdout) - expected_offsets(30)[29]) < STEP / 2


def frame_numbers(pictures):
    """The frame number each picture of the counting drawing paints, from its top-left pixel."""
    return [rgb(p)[2][0] for p in pictures]


def test_a_one_file_drawing_through_the_view_command(tmp_path):
    out = tmp_path / "counting.png"
    result = subprocess.run(["bash", str(SOURCE / "scripts" / "view"), "--record", str(out),
                             "--frames", "40", str(SOURCE / "tests" / "record" /
                                                   "counting_drawing.cpp")],
                            env=headless(BUILD_DIR=str(BUILD)), text=True,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)
    assert result.returncode == 0, result.stderr
    pictures = sorted(tmp_path.glob("counting-*.png"))
    assert frame_numbers(pictures) == list(range(1, 41))
    assert rgb(pictures[0])[:2] == (200, 150)


@pytest.mark.parametrize("how, said", [("--exit-after", "ended with status 0"),
                                       ("--abort-after", "ended by signal 6 (SIGABRT)")])
def test_a_program_that_ends_keeps_its_frames(tmp_path, how, said):
    out = tmp_path / "short.mp4"
    result = record("--frames", 30, out, COUNTING, how, 10)
    assert result.returncode != 0
    assert f"{said} after 10 of 30 frames; kept them in {out}" in result.stderr
    # With no next swap, the last frame lasts as long as the one before: 10 ms.
    assert duration(out) == (0.1, 10)


def test_a_gif_takes_a_fast_drawing_at_its_fastest_pace(tmp_path):
    """A frame of the counting drawing lasts 10 ms, and a GIF's 2 cs at the least: the GIF holds
    every other frame, so that it plays as fast as the drawing ran, and says so."""
    out = tmp_path / "fast.gif"
    result = record("--frames", 20, out, COUNTING)
    assert result.returncode == 0, result.stderr
    assert ("A GIF frame lasts 2 cs at the least: took the frames from the program's clock at 50 "
            "a second, 10 of 20, so that the motion keeps its speed") in result.stdout
    assert frame_numbers(frames_of(out, tmp_path / "frames")) == list(range(1, 20, 2))
    assert gif_delays(out) == [2] * 10


def test_a_gif_keeps_a_slower_drawing_frame_for_frame(tmp_path):
    """A 40 ms timer: every frame once, each for 4 cs, and nothing to say."""
    out = tmp_path / "slow.gif"
    result = record("--frames", 8, out, CLOCKED, "--timer", 40)
    assert result.returncode == 0, result.stderr
    assert "GIF" not in result.stdout
    assert gif_delays(out) == [4] * 8
    assert bar_positions(frames_of(out, tmp_path / "frames")) == list(range(0, 80, 10))


def test_frames_keep_the_first_size_when_the_window_shrinks(tmp_path):
    out = tmp_path / "resized.png"
    assert record("--frames", 12, out, COUNTING, "--resize-at", 4).returncode == 0
    width, height, last = rgb(tmp_path / "resized-0012.png")
    assert (width, height) == (200, 150)
    pixel = lambda x, y: last[(y * width + x) * 3:(y * width + x) * 3 + 3]
    assert pixel(0, 0) == bytes([12, 128, 255]), "top left: the window, now 100x75"
    assert pixel(99, 74) == bytes([12, 128, 255])
    assert pixel(150, 20) == bytes([0, 0, 0]), "right of the window: black"
    assert pixel(20, 120) == bytes([0, 0, 0]), "below the window: black"


def test_a_program_that_never_swaps_is_stopped_and_writes_nothing(tmp_path):
    out = tmp_path / "idle.gif"
    out.write_bytes(b"an earlier recording")
    result = record("--force", out, "sleep", "60", VIEW_WAIT="2")
    assert result.returncode != 0
    assert "record: sleep drew no frame for 2 s; stopped it; nothing was written" in result.stderr
    assert list(tmp_path.iterdir()) == [out]
    assert out.read_bytes() == b"an earlier recording"


def test_frames_read_through_the_pack_buffer_are_the_plain_reads(tmp_path):
    """The pack buffer's frames, queued before the swap and sent after it, against the frames
    that the plain read takes before the swap: pixel for pixel, in the same order."""
    for way, extra in (("pack", {"ORVANDEL_RECORD_PACK_BUFFER": "1"}), ("plain", {})):
        (tmp_path / way).mkdir()
        assert record("--frames", 12, tmp_path / way / "f.png", VIEWER, **extra).returncode == 0
    for n in range(1, 13):
        assert rgb(tmp_path / "pack" / f"f-{n:04d}.png") == rgb(tmp_path / "plain" /
                                                                f"f-{n:04d}.png"), f"frame {n}"
    assert_viewer_frames([tmp_path / "pack" / f"f-{n:04d}.png" for n in range(1, 13)])


@pytest.mark.parametrize("k", [1, 12])
def test_the_picture_is_exactly_frame_k(tmp_path, k):
    """The picture, against frame K of a recording of the same drawing: the viewer (every
    colour of a real frame), and the counting drawing, whose frame K paints K itself."""
    picture = tmp_path / "picture.png"
    taken = screenshot("--frame", k, picture, VIEWER)
    assert taken.returncode == 0, taken.stderr
    assert record("--frames", k, tmp_path / "frames.png", VIEWER).returncode == 0
    width, height, pixels = rgb(picture)
    assert (width, height, pixels) == rgb(tmp_path / f"frames-{k:04d}.png")
    assert_viewer_frames([tmp_path / f"frames-{n:04d}.png" for n in range(1, k + 1)])

    counted = tmp_path / "counted.png"
    taken = screenshot("--frame", k, counted, COUNTING)
    assert taken.returncode == 0, taken.stderr
    width, height, pixels = rgb(counted)
    assert (width, height) == (200, 150)
    assert set(zip(pixels[0::3], pixels[1::3], pixels[2::3])) == {(k, 128, 255)}


def close_except_edges(a, b, width, height, tolerance=2):
    """How many pixels of a differ from b by more than tolerance a channel, and how many of
    those lie away from every edge of b: more than two pixels from any pixel of another
    colour."""
    def same(p, q):
        return b[p:p + 3] == b[q:q + 3]
    differing, off_edges = 0, 0
    for y in range(height):
        for x in range(width):
            p = (y * width + x) * 3
            if all(abs(a[p + c] - b[p + c]) <= tolerance for c in range(3)):
                continue
            differing += 1
            around = [((y + dy) * width + x + dx) * 3 for dy in range(-2, 3)
                      for dx in range(-2, 3) if 0 <= x + dx < width and 0 <= y + dy < height]
            if all(same(p, q) for q in around):
                off_edges += 1
    return differing, off_edges


@pytest.mark.parametrize("kind", ["svg", "pdf"])
def test_vector_frame_rasterised_is_the_window_frame(tmp_path, kind):
    assert record("--frames", 1, tmp_path / "window.png", VIEWER).returncode == 0
    out = tmp_path / f"first.{kind}"
    result = vector(out, VIEWER)
    assert result.returncode == 0, result.stderr
    shown = tmp_path / "shown.png"
    if kind == "svg":
        subprocess.run(["rsvg-convert", "-w", "640", "-h", "480", "-o", str(shown), str(out)],
                       check=True)
    else:
        subprocess.run(["pdftoppm", "-png", "-r", "72", "-singlefile", str(out),
                        str(tmp_path / "shown")], check=True)
    width, height, vector_pixels = rgb(shown)
    assert (width, height) == (640, 480)
    _, _, window_pixels = rgb(tmp_path / "window-0001.png")
    differing, off_edges = close_except_edges(vector_pixels, window_pixels, width, height)
    # The rasterisers smooth every edge: pixels within two of an edge may differ, at most one
    # in twenty of the picture, and none further from one by more than 2/255.
    assert off_edges == 0 and differing <= width * height // 20, (differing, off_edges)


def test_vector_frame_k_is_the_kth_frame(tmp_path):
    out = tmp_path / "twelfth.svg"
    assert vector("--frame", 12, out, VIEWER).returncode == 0
    shown = tmp_path / "twelfth.png"
    subprocess.run(["rsvg-convert", "-w", "640", "-h", "480", "-o", str(shown), str(out)],
                   check=True)
    seen = checker("offset", shown)
    assert abs(float(seen.stdout) - expected_offsets(12)[11]) <= OFFSET_SLACK
    eps = tmp_path / "first.eps"
    assert vector(eps, VIEWER).returncode == 0
    head = eps.read_text(errors="replace")[:400]
    assert head.startswith("%!PS-Adobe") and "%%BoundingBox: 0 0 640 480" in head


SOLID_SIZE = 240  # the labelled solid's window, square


def rasterised(path, folder):
    """The SVG or PDF as RGB pixels at the window's size: rsvg-convert, or pdftoppm at 72 dpi."""
    picture = folder / f"{path.name}.png"
    if path.suffix == ".svg":
        subprocess.run(["rsvg-convert", "-w", str(SOLID_SIZE), "-h", str(SOLID_SIZE), "-o",
                        str(picture), str(path)], check=True)
    else:
        subprocess.run(["pdftoppm", "-png", "-r", "72", "-singlefile", str(path),
                        str(picture.with_suffix(""))], check=True)
    width, height, pixels = rgb(picture)
    assert (width, height) == (SOLID_SIZE, SOLID_SIZE)
    return pixels


@pytest.fixture(scope="module")
def solid_window(tmp_path_factory):
    """The labelled solid's window, as the frame recorder reads it: once for the formats."""
    folder = tmp_path_factory.mktemp("window")
    assert record("--frames", 1, folder / "window.png", SOLID).returncode == 0
    return rgb(folder / "window-0001.png")[2]


def at(pixels, x, y):
    p = (y * SOLID_SIZE + x) * 3
    return tuple(pixels[p:p + 3])


# Points of the labelled solid, from the top left, and what the window shows there: the three
# faces in front (the hidden faces, drawn after them, are red), the floor drawn before the cube
# with the depth test off, under it, and the badge and the bar drawn after it, over it.
PROBES = {"front face": (75, 140), "right face": (170, 130), "top face": (100, 60),
          "floor": (220, 200), "cube over the floor": (42, 165),
          "badge over the cube's near corner": (128, 110), "bar over the cube": (180, 50)}
# Flat colours rasterised: within 2/255 a channel at the probes. The whole frame: at least 97%
# of the pixels within 8/255, the rest being the edges the rasterisers smooth and the labels,
# set in an outline font in place of GLUT's bitmaps.
PROBE_SLACK = 2
PIXEL_SLACK = 8
CLOSE_SHARE = 0.97


@pytest.mark.parametrize("kind", ["svg", "pdf"])
def test_vector_frame_of_a_depth_tested_solid_is_the_window_frame(tmp_path, kind, solid_window):
    window = solid_window
    out = tmp_path / f"solid.{kind}"
    result = vector(out, SOLID)
    assert result.returncode == 0, result.stderr
    shown = rasterised(out, tmp_path)
    for name, (x, y) in PROBES.items():
        seen, expected = at(shown, x, y), at(window, x, y)
        assert all(abs(a - b) <= PROBE_SLACK for a, b in zip(seen, expected)), \
            f"{name} at ({x}, {y}): {seen} in the {kind}, {expected} in the window"
    close = sum(all(abs(shown[p + c] - window[p + c]) <= PIXEL_SLACK for c in range(3))
                for p in range(0, len(window), 3))
    assert close >= CLOSE_SHARE * SOLID_SIZE ** 2, f"{close} of {SOLID_SIZE ** 2} pixels close"


def label_positions(stdout):
    """Where the labelled solid says its labels start: x from the left, y from the top."""
    return dict((m.group(1), (float(m.group(2)), SOLID_SIZE - float(m.group(3))))
                for m in re.finditer(r"label (\w+) (\S+) (\S+)", stdout))


def svg_texts(path):
    """Each text of an SVG file gl2ps wrote, as its x, y, font size and family."""
    return {m.group(5): (float(m.group(1)), float(m.group(2)), int(m.group(3)), m.group(4))
            for m in re.finditer(r'<text [^>]*x="([^"]+)" y="([^"]+)" font-size="(\d+)"[^>]*'
                                 r'font-family="([^"]+)">([^<]*)</text>', path.read_text())}


def pdf_lines(path):
    return subprocess.run(["pdftotext", str(path), "-"], check=True, text=True,
                          stdout=subprocess.PIPE).stdout.split("\n")


def test_vector_labels_are_text_in_place(tmp_path):
    out = tmp_path / "solid.svg"
    result = vector(out, SOLID)
    assert result.returncode == 0, result.stderr
    texts = svg_texts(out)
    placed = label_positions(result.stdout)
    assert set(placed) == {"cube", "bar"}, result.stdout
    # One string for the characters drawn one by one; a line of its own for each line of
    # glutBitmapString, the font's height (16 pixels for 9x15) under the one before.
    assert set(texts) == {"cube", "a&lt;b &amp; (c)", "line two"}, texts
    cube_x, cube_y = placed["cube"]
    bar_x, bar_y = placed["bar"]
    assert texts["cube"] == pytest.approx((cube_x, cube_y, 18, "Helvetica"), abs=0.01)
    assert texts["a&lt;b &amp; (c)"] == pytest.approx((bar_x, bar_y, 15, "Courier"), abs=0.01)
    assert texts["line two"] == pytest.approx((bar_x, bar_y + 16, 15, "Courier"), abs=0.01)
    assert result.stdout.rstrip().endswith(f"Saved frame 1 as SVG in {out}")

    pdf = tmp_path / "solid.pdf"
    assert vector(pdf, SOLID).returncode == 0
    words = pdf_lines(pdf)
    assert {"cube", "a<b & (c)", "line two"} <= set(words), words


def test_a_text_module_puts_its_text_in_through_the_hook(tmp_path):
    out = tmp_path / "hooked.svg"
    result = vector(out, SOLID, "--hook")
    assert result.returncode == 0, result.stderr
    x, y = label_positions(result.stdout)["hook"]
    assert svg_texts(out)["hooked, caf\u00e9 \u20ac"] == pytest.approx(
        (x, y, 20, "DejaVu Sans Mono"), abs=0.01)
    # PDF's standard fonts: the nearest for a monospaced family; the accented letter, but no
    # euro.
    pdf = tmp_path / "hooked.pdf"
    assert vector(pdf, SOLID, "--hook").returncode == 0
    assert "hooked, caf\u00e9 ?" in pdf_lines(pdf)
    assert b"/BaseFont /Courier" in pdf.read_bytes()


def test_vector_frame_names_what_it_left_out(tmp_path):
    out = tmp_path / "left-out.svg"
    result = vector(out, SOLID, "--left-out")
    assert result.returncode == 0, result.stderr
    lines = result.stdout.rstrip().split("\n")
    assert lines[-2] == f"Saved frame 1 as SVG in {out}"
    # A textured square is fed back as two triangles.
    assert re.fullmatch(r"left out: [1-9]\d* textured polygons? drawn flat, 1 pixel rectangle, "
                        r"line stipple", lines[-1]), lines[-1]


def test_vector_frames_are_the_same_bytes_every_time(tmp_path):
    for kind in ("svg", "pdf", "eps"):
        digests = set()
        for run in (1, 2):
            out = tmp_path / f"solid-{run}.{kind}"
            assert vector(out, SOLID).returncode == 0
            assert b"CreationDate" not in out.read_bytes()
            digests.add(hashlib.sha256(out.read_bytes()).hexdigest())
        assert len(digests) == 1, f"{kind}: {digests}"


@pytest.mark.parametrize("program, said", [
    ([SOLID], "drew 1 frame, then stopped drawing (no frame for 2 s); frame 3 never came"),
    ([COUNTING, "--exit-after", "2"],
     "drew 2 frames, then ended with status 0; frame 3 never came"),
])
def test_a_vector_frame_never_reached_says_what_the_program_drew(tmp_path, program, said):
    out = tmp_path / "late.svg"
    result = subprocess.run(["python3", str(RUN), "vector", "--frame", "3", str(out), *program],
                            env=headless(VIEW_WAIT="2"), text=True, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, timeout=60)
    assert result.returncode != 0
    assert result.stderr == f"vector: {program[0]} {said}; nothing was written\n"
    assert list(tmp_path.iterdir()) == []


def duration(video):
    probe = subprocess.run(["ffprobe", "-v", "error", "-count_frames", "-show_entries",
                            "format=duration:stream=nb_read_frames", "-of", "default=nw=1",
                            str(video)], check=True, text=True, stdout=subprocess.PIPE).stdout
    fields = dict(line.split("=", 1) for line in probe.split())
    return float(fields["duration"]), int(fields["nb_read_frames"])


@pytest.mark.parametrize("size, interval, kind", [((400, 400), 20, "mp4"),
                                                  ((1000, 800), 20, "mp4"),
                                                  ((200, 40), 10, "mp4"),
                                                  ((200, 40), 10, "webm")])
def test_a_timer_drawing_lasts_its_frames_times_its_interval(tmp_path, size, interval, kind):
    """The timer re-armed in its tick before the redisplay: the pattern whose pace the
    recorder's cost cannot slow in real time, and so the one a wall clock got wrong."""
    out = tmp_path / f"timer.{kind}"
    result = record("--frames", 40, out, CLOCKED, "--timer", interval, "--size", *size)
    assert result.returncode == 0, result.stderr
    assert recorded_rate(result) == (40, 1000 / interval)
    assert duration(out) == (40 * interval / 1000, 40)


def bar_positions(pictures):
    """Where the clocked drawing's bar starts in each picture: its first white pixel."""
    found = []
    for picture in pictures:
        width, _, pixels = rgb(picture)
        row = pixels[:width * 3]
        found.append(next(x for x in range(width) if row[x * 3] > 128))
    return found


@pytest.mark.parametrize("pace, step", [(["--idle"], 5), (["--usleep", 12000], 3),
                                        (["--timer", 10], 2.5),
                                        (["--timer", 20, "--spin", 5], 5)])
def test_each_frame_moves_the_drawing_one_step_of_its_clock(tmp_path, pace, step):
    """The bar moves a pixel every 4 ms of the clock the drawing reads: steady_clock one frame
    of 20 ms apart (an idle function, at the default 50 a second), gettimeofday 12 ms apart
    (usleep), GLUT's elapsed time 10 ms apart (a timer, shown as PNG files at 100 a second);
    and a frame that busy-waits on steady_clock ends, its timer's pace kept."""
    out = tmp_path / "clocked.png"
    result = record("--frames", 16, out, CLOCKED, *pace)
    assert result.returncode == 0, result.stderr
    assert recorded_rate(result) == (16, round(1000 / (step * 4), 1))
    positions = bar_positions(sorted(tmp_path.glob("clocked-*.png")))
    assert positions == [int(n * step) for n in range(16)]


def test_real_time_keeps_the_wall_clock(tmp_path):
    """--real-time: the drawing's time is real, and a frame's duration the mean between swaps."""
    out = tmp_path / "clocked.png"
    result = record("--real-time", "--frames", 8, out, CLOCKED, "--usleep", 30000)
    assert result.returncode == 0, result.stderr
    _, fps = recorded_rate(result)
    # A real sleep of 30 ms is no shorter, and the drawing itself costs a few ms at most.
    assert 15 <= fps <= 1000 / 30
    positions = bar_positions(sorted(tmp_path.glob("clocked-*.png")))
    steps = [b - a for a, b in zip(positions, positions[1:])]
    assert all(step >= 7 for step in steps), positions

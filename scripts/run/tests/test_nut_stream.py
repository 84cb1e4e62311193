"""The frames as the recorder hands them to ffmpeg, a NUT stream written here: ffmpeg reads every
frame back from a pipe, byte for byte and in order, at each frame's time, whatever the frames'
size (sizes and frame numbers past a byte of the stream's numbers among them)."""
import shutil
import subprocess

import pytest

from run import nut_stream


@pytest.mark.parametrize("width, height, count", [(1, 1, 3), (3, 2, 130), (641, 129, 4)])
def test_ffmpeg_reads_back_every_frame(width, height, count):
    assert shutil.which("ffmpeg"), "missing ffmpeg (package ffmpeg, the record list)"
    size = width * height * 3
    frames = [bytes((n * 7 + i) % 256 for i in range(size)) for n in range(count)]
    stream = nut_stream.header(width, height) + b"".join(
        nut_stream.frame_header(n, size) + frame for n, frame in enumerate(frames))
    decoded = subprocess.run(
        ["ffmpeg", "-v", "error", "-nostdin", "-f", "nut", "-i", "-", "-f", "rawvideo", "-"],
        input=stream, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=True)
    assert decoded.stderr == b""
    assert decoded.stdout == b"".join(frames)
    probe = subprocess.run(
        ["ffprobe", "-v", "error", "-show_entries",
         "stream=width,height,pix_fmt,time_base:packet=pts", "-of", "csv=p=0", "-"],
        input=stream, stdout=subprocess.PIPE, check=True)
    lines = probe.stdout.decode().split()
    # The packets' times, then the stream.
    assert lines[-1] == f"{width},{height},rgb24,1/100"
    assert lines[:-1] == [str(n) for n in range(count)], "a frame a hundredth of a second"

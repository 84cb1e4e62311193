"""Recording a GLUT program's frames as it swaps them, into a GIF, a video or PNG files: the
record entry, and view --record. The frames are read from GL inside the program by a library
preloaded into it, into memory it shares with this process, and streamed from there into ffmpeg
(frame_stream.py).

A take cut short (the program ended or stopped drawing, or the command got Ctrl-C or SIGTERM)
keeps its frames in a valid file, and never in place of a file that was there: beside it, as
STEM.partial.EXT. The program, Xvfb and ffmpeg run in sessions of their own, so that Ctrl-C
reaches this process alone, which ends the take and finishes the file; they end with it if it
is killed."""
from __future__ import annotations

import socket
import statistics
from dataclasses import dataclass, field, replace
from pathlib import Path

from . import encode, program_clock
from .failure import Failure
from .frame_stream import MAGIC, FrameStream
from .outputs import existing, partial, work_folder
from .processes import Interrupted, Interruptions, ask_to_stop, ended, start, stop
from .xserver import on_a_display

DEFAULT_FRAMES = 150  # about 3 s of the viewer
# How long the end of the last frame (the program's next swap) is waited for on the program's
# clock, where drawing a frame is all the program's next swap waits on; without it, the last
# frame lasts as long as the one before it.
END_WAIT = 2.0


@dataclass
class Recording:
    out: Path
    command: list[str]
    wait: float  # for each frame, before the program counts as stopped
    library_dir: Path  # the recorder's
    frames: int = DEFAULT_FRAMES
    fps: float | None = None
    who: str = ""  # what the messages call the program
    real_time: bool = False  # the program on the wall clock, not its own (program_clock.py)


@dataclass
class Pace:
    """The swap times and costs that the frames came with, and when the last one ended (the
    program's next swap), where it said."""
    swaps: list[int] = field(default_factory=list)
    costs: list[int] = field(default_factory=list)
    end: int | None = None

    def add(self, swap_ns: int, previous_cost_ns: int) -> None:
        self.swaps.append(swap_ns)
        self.costs.append(previous_cost_ns)

    def fps(self) -> float:
        """On the wall clock (--real-time), frames a second as the program runs unrecorded:
        each interval between swaps less what taking the frame before it cost."""
        if len(self.swaps) < 2:
            return encode.GIF_MOST_FPS
        unrecorded = [self.swaps[i] - self.swaps[i - 1] - self.costs[i]
                      for i in range(1, len(self.swaps))]
        mean = max(sum(unrecorded) / len(unrecorded), 1.0)
        return 1e9 / mean

    def durations_us(self, otherwise_ns: int) -> list[int]:
        """On the program's clock, what each frame lasts, in microseconds: from its swap to the
        next. The last one without an end lasts as long as the one before, or otherwise_ns
        alone; a frame that lasted no time is given one microsecond of the next."""
        ends = [*self.swaps[1:], self.end if self.end is not None and self.end > self.swaps[-1]
                else self.swaps[-1] + (self.swaps[-1] - self.swaps[-2] if len(self.swaps) > 1
                                       and self.swaps[-1] > self.swaps[-2] else otherwise_ns)]
        times = [0]
        for end in ends:
            times.append(max(round((end - self.swaps[0]) / 1000), times[-1] + 1))
        return [b - a for a, b in zip(times, times[1:])]


def end_of_take(frames: FrameStream, count: int) -> int | None:
    """The program's time at the swap after the last frame, or None where it did not come."""
    frames.connection.settimeout(END_WAIT)
    try:
        header = frames.header()
    except socket.timeout:
        return None
    if header is None:
        return None
    magic, width, height, index, swap_ns, _ = header
    if magic != MAGIC or index != count + 1 or width or height:
        raise Failure("the recorder's stream is out of step")
    return swap_ns


def stream(recording: Recording, env: dict[str, str], scratch: Path,
           caught: Interruptions) -> tuple[encode.Intermediate | None, Pace, str]:
    """Runs the program and streams its frames into an intermediate file; also why it stopped
    short, or "". A signal caught ends the stream between frames."""
    ours, theirs = socket.socketpair()
    library = recording.library_dir / "libframe_capture.so"
    if not library.is_file():
        raise Failure(f"{recording.who}: no recorder at {library}; build the target frame_capture "
                      "with -DORVANDEL_RECORDER=ON")
    preload = " ".join(p for p in (str(library.resolve()), env.get("LD_PRELOAD", "")) if p)
    env = {**env, "LD_PRELOAD": preload, "ORVANDEL_RECORD_FD": str(theirs.fileno()),
           "ORVANDEL_RECORD_FRAMES": str(recording.frames),
           **program_clock.environment(recording.fps, recording.real_time)}
    try:
        program = start(recording.command, own_group=True, env=env, pass_fds=(theirs.fileno(),))
    except OSError as error:
        raise Failure(f"{recording.who} could not start: {error.strerror}") from None
    finally:
        theirs.close()
    pace = Pace()
    short = ""
    frames = FrameStream(ours, recording.who)
    intermediate: encode.Intermediate | None = None
    try:
        intermediate = encode.Intermediate(scratch / "frames.mov")
        ours.settimeout(recording.wait)
        while len(pace.swaps) < recording.frames:
            try:
                with caught.waiting():
                    header = frames.header()
                    if header is None:
                        short = "ended"
                        break
            except socket.timeout:
                short = f"drew no frame for {recording.wait:g} s; stopped it"
                break
            except Interrupted:
                short = f"was stopped by {caught.told()}"
                break
            magic, width, height, index, swap_ns, cost_ns = header
            if magic != MAGIC or index != len(pace.swaps) + 1:
                raise Failure(frames.out_of_step)
            with frames.pixels(width, height) as pixels:
                intermediate.add(width, height, pixels)
            frames.free()
            pace.add(swap_ns, cost_ns)
        if not short and not recording.real_time:
            pace.end = end_of_take(frames, len(pace.swaps))
    finally:
        frames.close()
        ours.close()
        # The program ends while ffmpeg finishes the file.
        ask_to_stop(program)
        try:
            if intermediate is not None:
                intermediate.close()
        finally:
            stop(program)
    # Told once the program is stopped: a program that closed the stream and was still running
    # has its status only now.
    if short == "ended" and program.returncode is not None:
        short = ended(program.returncode)
    return intermediate if pace.swaps else None, pace, short


def record(recording: Recording, env: dict[str, str]) -> int:
    out = recording.out
    # Caught from the first frame to the file's end: a signal during the encoding waits for it.
    with work_folder(out) as scratch, Interruptions() as caught:
        intermediate, pace, short = stream(recording, env, scratch, caught)
        if intermediate is None:
            raise Failure(f"{recording.who} {short or 'swapped no frame'}; nothing was written",
                          caught.status() or 1)
        if recording.fps or recording.real_time:
            fixed = recording.fps or pace.fps()
            durations = [max(1, round(1e6 / fixed))] * len(pace.swaps)
        else:
            durations = pace.durations_us(round(1e9 / program_clock.IDLE_FPS))
        kept_in = partial(out) if short and existing(out) else out
        note = encode.make(intermediate.path, kept_in, durations, scratch)
    kept = len(pace.swaps)
    # The pace of most frames: the first, until the program's first timer, is often short.
    fps = 1e6 / statistics.median(durations)
    if note:
        print(note)
    if short:
        beside = f", beside {out}, which is as it was" if kept_in != out else ""
        raise Failure(f"{recording.who} {short} after {kept} of {recording.frames} frames; kept "
                      f"them in {kept_in}{beside}", caught.status() or 1)
    rate = f"{fps:.1f}" if fps >= 1 else f"{fps:.2g}"  # a program that sleeps seconds a frame
    print(f"Recorded {kept} frames at {rate} a second into {out}")
    return caught.status()


def run(recording: Recording, display: str | None, env: dict[str, str],
        headless_args: list[str]) -> int:
    return on_a_display(display, env, recording.command, headless_args,
                        lambda command, env: record(replace(recording, command=command), env))

"""The recorded program's own clock (record/program_clock.h): while a recorder runs a program, its
time moves only as it asks (a timer's deadline, a sleep, one frame between idle calls), so that
drawing and capture cost it none and a take never waits in real time. The variable that switches
it on, which the preloaded recorders read."""
from __future__ import annotations

VARIABLE = "ORVANDEL_PROGRAM_CLOCK"  # the idle frame in nanoseconds; unset, real time
IDLE_FPS = 50.0  # an idle-driven drawing's frames a second, unless --fps says otherwise
# The programs that --real-time is for, in its help.
REAL_TIME_FOR = ("a program whose time must be real (threads, sound, the network, a clock read "
                 "by a system call of its own)")


def environment(idle_fps: float | None, real_time: bool) -> dict[str, str]:
    """What a recorded program's environment gains: the clock, unless it must run on real
    time."""
    if real_time:
        return {}
    return {VARIABLE: str(max(1, round(1e9 / (idle_fps or IDLE_FPS))))}

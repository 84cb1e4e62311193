// The recorded program's own clock: while a recorder runs a program, the program's time moves
// only as the program asks for it (a timer's deadline, a sleep, one frame between idle calls),
// so that drawing and taking a frame cost it nothing. Built into both preloaded recorders;
// ORVANDEL_PROGRAM_CLOCK switches it on and holds the idle frame in nanoseconds. Unset, every
// call passes through to the real one and the program runs on real time.
//
// program_clock.cpp stands in front of glutTimerFunc, glutIdleFunc, glutGet(GLUT_ELAPSED_TIME),
// clock_gettime, gettimeofday, time, nanosleep, clock_nanosleep, usleep and sleep, for the
// thread that loaded the recorder (the program's main thread); other threads run on real time.
#pragma once

#include <cstdint>

// The program's CLOCK_MONOTONIC in nanoseconds: its own clock when switched on, else real time.
std::int64_t programClockNow();
// Told by a recorder at each of the program's swaps: the clock starts at the first.
void programClockSwapped();
// What to call whenever the program waits for nothing on its clock (no timer, no idle
// function): a frame can then come only from the window, so a recorder need not wait for one.
void programClockWhenStill(void (*still)());
// The real CLOCK_MONOTONIC in nanoseconds, for what a recorder measures of its own cost.
std::int64_t realClockNow();

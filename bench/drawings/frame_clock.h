// The frame clock of the page-against-desktop drawings: each frame is timed from just before
// its glClear to the end of its glFinish and a read of one pixel, a few warm-up frames are left
// out, and once the measured frames are in, one line goes to stdout (the console on a page):
//
//   frame-ms 24.91 (median of 100 frames; 23.10 to 30.20)
//
// The same code runs on both sides, so the two numbers differ only in the GL under them.
#pragma once

#include <orvandel/core/glut.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <vector>

class FrameClock {
public:
    static constexpr int warmupFrames = 5;
    static constexpr int measuredFrames = 100;

    // Call just before the frame's glClear.
    void start() { begun_ = Clock::now(); }

    // Call after the frame's drawing: waits for GL to finish it, then keeps its time.
    void finish()
    {
        glFinish();
        // Chromium's WebGL finish returns before the GPU process has drawn (the ellipses' page
        // then shows 28 ms a frame where it takes near 200); a read of the frame must wait for
        // it. On the desktop the read after glFinish costs next to nothing.
        GLubyte pixel[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
        const std::chrono::duration<double, std::milli> spent = Clock::now() - begun_;
        if (++drawn_ > warmupFrames) times_.push_back(spent.count());
    }

    // Frames finished so far, warm-up included: what a drawing moves its picture by.
    int framesDrawn() const { return drawn_; }

    // True once every measured frame is in.
    bool done() const { return static_cast<int>(times_.size()) >= measuredFrames; }

    // Prints the line and ends the program.
    [[noreturn]] void report()
    {
        std::sort(times_.begin(), times_.end());
        const std::size_t n = times_.size();
        const double median = n % 2 == 1 ? times_[n / 2] : (times_[n / 2 - 1] + times_[n / 2]) / 2;
        std::printf("frame-ms %.2f (median of %zu frames; %.2f to %.2f)\n", median, n,
                    times_.front(), times_.back());
        std::fflush(stdout);
        std::exit(0);
    }

private:
    using Clock = std::chrono::steady_clock;
    Clock::time_point begun_;
    int drawn_ = 0;
    std::vector<double> times_;
};

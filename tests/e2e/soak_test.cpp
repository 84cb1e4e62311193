// The real viewer under a long, seeded random stream of input: pointer motion, drags with
// each button, clicks, wheel turns, keys and resizes. It must stay alive, keep drawing frames
// and keep its resident memory within a small bound once warmed up.
//
// ORVANDEL_SOAK_SECONDS sets the length (60 by default; a longer manual run goes past ctest's
// timeout, so run e2e_soak directly), ORVANDEL_SOAK_SEED repeats the stream of an earlier run.
#include "e2e/viewer_test.h"

#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Growth of the resident set allowed after warm-up, over the largest value seen in it.
constexpr long rssBoundKiB = 8 * 1024;

long environmentNumber(const char* name, long fallback)
{
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    return *end == '\0' && value > 0 ? value : fallback;
}

const unsigned long keys[] = {XK_a,      XK_q,      XK_z,      XK_0,        XK_9,
                              XK_space,  XK_Return, XK_Escape, XK_Tab,      XK_BackSpace,
                              XK_Delete, XK_Left,   XK_Right,  XK_Up,       XK_Down,
                              XK_F1,     XK_F12,    XK_Home,   XK_Page_Down};

class Soak : public ViewerTest {
protected:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

    // A window position, sometimes a little outside the window.
    void randomPoint(int* x, int* y)
    {
        int width = 0, height = 0;
        windowSize(viewer_, &width, &height);
        *x = pick(-40, width + 40);
        *y = pick(-40, height + 40);
    }

    void motion()
    {
        int x = 0, y = 0;
        randomPoint(&x, &y);
        movePointer(viewer_, x, y);
    }

    void drag(unsigned button)
    {
        int x = 0, y = 0;
        randomPoint(&x, &y);
        movePointer(viewer_, x, y);
        pressButton(viewer_, button);
        for (int steps = pick(1, 12); steps > 0; --steps) {
            x += pick(-60, 60);
            y += pick(-60, 60);
            movePointer(viewer_, x, y);
            if (pick(0, 3) == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(pick(1, 30)));
        }
        releaseButton(viewer_, button);
    }

    void click()
    {
        const unsigned button = static_cast<unsigned>(pick(1, 5));
        pressButton(viewer_, button);
        releaseButton(viewer_, button);
    }

    void key()
    {
        const unsigned long keysym =
            keys[pick(0, static_cast<int>(sizeof keys / sizeof keys[0]) - 1)];
        const bool shifted = pick(0, 3) == 0;
        if (shifted) pressKey(viewer_, XK_Shift_L);
        tapKey(viewer_, keysym);
        if (shifted) releaseKey(viewer_, XK_Shift_L);
    }

    void resize() { resizeWindow(viewer_, pick(160, 1000), pick(120, 800)); }

    void randomAction()
    {
        const int roll = pick(0, 99);
        if (roll < 25) motion();
        else if (roll < 45) drag(1);
        else if (roll < 52) drag(2);
        else if (roll < 59) drag(3);
        else if (roll < 72) click();
        else if (roll < 94) key();
        else resize();
    }

    std::mt19937 random_;
};

TEST_F(Soak, StaysAliveDrawingAndBoundedUnderRandomInput)
{
    const long seconds = environmentNumber("ORVANDEL_SOAK_SECONDS", 60);
    const unsigned seed =
        static_cast<unsigned>(environmentNumber("ORVANDEL_SOAK_SEED", std::random_device{}()));
    std::printf("soak: %ld s, seed %u (ORVANDEL_SOAK_SEED=%u repeats this stream)\n", seconds, seed,
                seed);
    std::fflush(stdout);
    random_.seed(seed);

    // Warm-up: every kind of input once, the window at its largest and smallest, then the
    // random stream for the first sixth of the run.
    resizeWindow(viewer_, 1000, 800);
    ASSERT_TRUE(settle(viewer_));
    resizeWindow(viewer_, 160, 120);
    ASSERT_TRUE(settle(viewer_));
    resizeWindow(viewer_, 640, 480);
    for (unsigned button : {1u, 2u, 3u}) drag(button);
    click();
    key();
    ASSERT_TRUE(settle(viewer_));

    const auto start = Clock::now();
    const auto warm = start + std::chrono::seconds(seconds) / 6;
    const auto end = start + std::chrono::seconds(seconds);
    auto nextCheck = start;
    long warmPeak = residentKiB(viewer_), peak = 0, actions = 0, checks = 0;
    long framesAtCheck = countFrames(viewer_);
    while (Clock::now() < end) {
        randomAction();
        ++actions;
        countFrames(viewer_);  // re-arms the Damage report, so that the count follows the frames
        std::this_thread::sleep_for(std::chrono::milliseconds(pick(0, 20)));
        if (Clock::now() < nextCheck) continue;

        // Once a second: alive, drawing, and the resident set.
        nextCheck = Clock::now() + std::chrono::seconds(1);
        ++checks;
        ASSERT_EQ(viewerEnded(viewer_), "") << "after " << actions << " actions, seed " << seed;
        if (countFrames(viewer_) == framesAtCheck) {
            ASSERT_TRUE(waitForFrames(viewer_, 1))
                << "no frame since the last check, seed " << seed << "; " << viewerEnded(viewer_);
        }
        framesAtCheck = countFrames(viewer_);
        const long rss = residentKiB(viewer_);
        ASSERT_GT(rss, 0) << "cannot read the viewer's resident set";
        if (Clock::now() < warm) warmPeak = std::max(warmPeak, rss);
        else peak = std::max(peak, rss);
    }

    ASSERT_EQ(viewerEnded(viewer_), "") << "at the end, seed " << seed;
    ASSERT_TRUE(waitForFrames(viewer_, 10)) << "frames stopped at the end, seed " << seed;
    std::printf(
        "soak: %ld actions, %ld checks, at least %ld frames; resident set %ld KiB at most in "
        "warm-up, %ld KiB "
        "at most after\n",
        actions, checks, countFrames(viewer_), warmPeak, peak);
    EXPECT_LE(peak, warmPeak + rssBoundKiB)
        << "resident set grew after warm-up (KiB), seed " << seed;
}

}  // namespace

/*
 * Gives each test a private X server and a freshly started viewer, and checks that wait for the
 * viewer to catch up before comparing. showsView settles, then takes screenshots frame by frame
 * until the face has left the window or 120 s pass, and only then compares the image with the
 * reference view; keepsView repeats that comparison over later frames. dragged computes the view a
 * drag should give.
 */
#include "e2e/viewer_test.h"

#include "support/viewer_model.h"

#include <algorithm>
#include <chrono>

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

// From {0, 0}, a drag of (90, -60) gives azimuth -90 r and elevation -60 r, with r the radians per
// pixel, each clamped to the angle limit.
View dragged(View base, int dx, int dy)
{
    // Centred y grows upwards while window y grows downwards.
    const double azimuth = base.azimuth - dx * viewerModel::dragRadiansPerPixel;
    const double elevation = base.elevation + dy * viewerModel::dragRadiansPerPixel;
    const double limit = viewerModel::angleLimit;
    return {std::clamp(azimuth, -limit, limit), std::clamp(elevation, -limit, limit)};
}

void ViewerTest::SetUp()
{
    XvfbTest::SetUp();
    // A server that failed to start leaves the viewer unstarted.
    if (HasFatalFailure()) return;
    const std::string error = startViewer(viewer_);
    ASSERT_TRUE(error.empty()) << error;
}

void ViewerTest::TearDown()
{
    // Runs even when SetUp failed; an unstarted session has pid -1 and no connection, so
    // stopViewer only resets it.
    stopViewer(viewer_);
    XvfbTest::TearDown();
}

::testing::AssertionResult ViewerTest::showsView(View view)
{
    if (auto settled = settle(viewer_); !settled) return settled;
    // The face leaves the window after about 130 frames; in views from the -x side, or near
    // the far plane, it can stay in sight for a few hundred frames more.
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    for (;;) {
        const PixelImage image = screenshot(viewer_);
        const int face = countPixels(image, isFaceColour);
        // At the deadline the comparison runs even with the face in view, so the failure shows
        // what is on the screen.
        if (face == 0 || Clock::now() >= deadline) {
            ::testing::AssertionResult shown = showsFrameFrom(image, view);
            if (!shown) shown << saveScreenshot(image, "view");
            return shown;
        }
        if (!waitForFrames(viewer_, 3)) {
            const std::string ended = viewerEnded(viewer_);
            return ::testing::AssertionFailure() << "frames stopped while the face was in view"
                                                 << (ended.empty() ? "" : "; " + ended);
        }
    }
}

::testing::AssertionResult ViewerTest::keepsView(View view, int frames)
{
    if (auto shown = showsView(view); !shown) return shown;
    // Steps of 3 frames: frames 24 gives 8 screenshots, and one with the face in view is skipped
    // rather than compared.
    for (int seen = 0; seen < frames; seen += 3) {
        if (!waitForFrames(viewer_, 3)) {
            const std::string ended = viewerEnded(viewer_);
            return ::testing::AssertionFailure()
                   << "frames stopped" << (ended.empty() ? "" : "; " + ended);
        }
        const PixelImage image = screenshot(viewer_);
        if (countPixels(image, isFaceColour) > 0) continue;
        ::testing::AssertionResult kept = showsFrameFrom(image, view);
        if (!kept)
            return kept << "\n  after " << seen + 3 << " more frames"
                        << saveScreenshot(image, "kept");
    }
    return ::testing::AssertionSuccess();
}

void ViewerTest::leftDrag(int fromX, int fromY, int toX, int toY, bool release)
{
    movePointer(viewer_, fromX, fromY);
    pressButton(viewer_, 1);
    // Only one motion event follows the press, so the pointer jumps straight to the end point.
    movePointer(viewer_, toX, toY);
    if (release) releaseButton(viewer_, 1);
}

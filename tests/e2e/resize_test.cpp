// A window resized by the user (here straight through Xlib: no window manager runs) keeps
// running under the toolkit's default reshape: the viewport follows the window, the projection
// keeps its 4:3 aspect, frames keep coming and drags turn the view as before.
#include "e2e/viewer_test.h"

#include <string>

namespace {

class Resize : public ViewerTest {};

// Pixels that differ between two screenshots, -1 for screenshots of different sizes.
int changedPixels(const PixelImage& a, const PixelImage& b)
{
    if (a.pixels.size() != b.pixels.size()) return -1;
    return static_cast<int>(differingPixels(a, b, 0.02f).size());
}

TEST_F(Resize, KeepsDrawingFramesWithTheViewportFollowingTheWindow)
{
    // Resized while the face is still in view, and paused between looks so that it cannot
    // leave before two frames have been compared.
    pauseViewer(viewer_);
    resizeWindow(viewer_, 800, 600);
    resumeViewer(viewer_);
    ASSERT_TRUE(waitForFrames(viewer_, 3)) << viewerEnded(viewer_);
    pauseViewer(viewer_);
    const PixelImage before = screenshot(viewer_);
    resumeViewer(viewer_);
    ASSERT_TRUE(waitForFrames(viewer_, 3)) << viewerEnded(viewer_);
    pauseViewer(viewer_);
    const PixelImage after = screenshot(viewer_);
    resumeViewer(viewer_);
    EXPECT_GT(countPixels(before, isFaceColour), 0) << saveScreenshot(before, "before");
    EXPECT_GT(changedPixels(before, after), 100)
        << "the face moves from frame to frame" << saveScreenshot(before, "before")
        << saveScreenshot(after, "after");

    EXPECT_TRUE(showsView({0, 0})) << "800x600";
    leftDrag(100, 100, 200, 100);
    const View turned = dragged({0, 0}, 100, 0);
    EXPECT_TRUE(showsView(turned)) << "800x600, after a drag";

    // Smaller than at the start, and of another shape: the picture is scaled and stretched to
    // the window, the view unchanged.
    for (const auto& size : {std::pair<int, int>{320, 240}, std::pair<int, int>{900, 300}}) {
        resizeWindow(viewer_, size.first, size.second);
        EXPECT_TRUE(showsView(turned)) << size.first << "x" << size.second;
    }
    // Positions stay centred on the constants; only the difference of a drag counts.
    leftDrag(700, 250, 650, 200);
    EXPECT_TRUE(keepsView(dragged(turned, -50, -50))) << "900x300, after a drag";
    EXPECT_EQ(viewerEnded(viewer_), "");
}

}  // namespace

// The face's one rise and endless fall, watched frame by frame: the viewer runs in short
// steps between screenshots, so that few frames pass unseen whatever the load of the machine.
#include "e2e/face_probe.h"
#include "e2e/viewer_test.h"

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Sighting {
    double offset;  // world units, from the disc's right edge
    int top;        // the disc's top row
};

class Face : public ViewerTest {};

TEST_F(Face, RisesTurnsOnceAndDriftsOutOfTheWindowForGood)
{
    std::vector<Sighting> seen;
    PixelImage image;
    int goneFor = 0;
    pauseViewer(viewer_);
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    // Until no pixel of the face has been in the window for five looks in a row.
    while (goneFor < 5) {
        image = screenshot(viewer_);
        const FaceSighting face = findFace(image);
        if (face.found) {
            seen.push_back({offsetFromRightEdge(face), face.top});
            goneFor = 0;
        } else if (!seen.empty() && countPixels(image, isFaceColour) == 0) {
            ++goneFor;
        }
        ASSERT_LT(Clock::now(), deadline)
            << seen.size() << " sightings, the face has not left" << saveScreenshot(image, "last");
        resumeViewer(viewer_);
        std::this_thread::sleep_for(std::chrono::milliseconds(8));
        pauseViewer(viewer_);
        ASSERT_EQ(viewerEnded(viewer_), "");
    }
    resumeViewer(viewer_);
    ASSERT_GE(seen.size(), 20u) << "too few frames seen to follow the face";

    size_t peak = 0;
    for (size_t i = 0; i < seen.size(); ++i) {
        // Steps of 5 units a frame from an offset of 0.
        EXPECT_NEAR(seen[i].offset, 5 * std::round(seen[i].offset / 5), 1.5) << "sighting " << i;
        // The face slides along x alone (its top row shows while its centre is in the window).
        if (seen[i].offset > -300) {
            EXPECT_NEAR(seen[i].top, seen[0].top, 1) << "sighting " << i;
        }
        if (seen[i].offset > seen[peak].offset) peak = i;
    }
    EXPECT_GT(seen[0].offset, 0) << "the face starts right of centre";
    // The turn comes on the frame after 55, the first offset past 50, and not before.
    EXPECT_GE(seen[peak].offset, 55 - 1.5) << "the face rises until its offset passes 50";
    EXPECT_LE(seen[peak].offset, 55 + 1.5) << "the face turns once its offset passes 50";
    for (size_t i = 1; i <= peak; ++i)
        EXPECT_GE(seen[i].offset, seen[i - 1].offset - 1.5) << "rising, sighting " << i;
    for (size_t i = peak + 1; i < seen.size(); ++i)
        EXPECT_LE(seen[i].offset, seen[i - 1].offset + 1.5) << "falling, sighting " << i;
    // Its disc's right edge leaves the window's left edge at an offset of -540 (frame 130).
    EXPECT_LT(seen.back().offset, -480) << "last seen";
    EXPECT_GE(seen.back().offset, -540 - 1.5) << "last seen";

    // Gone for good: over 150 more frames (3 s and more) not one pixel of it comes back.
    for (int frames = 0; frames < 150; frames += 5) {
        ASSERT_TRUE(waitForFrames(viewer_, 5)) << "frames stopped; " << viewerEnded(viewer_);
        image = screenshot(viewer_);
        ASSERT_EQ(countPixels(image, isFaceColour), 0)
            << "the face came back " << frames << " frames after it left"
            << saveScreenshot(image, "back");
    }
    EXPECT_TRUE(showsFrameFrom(image, {0, 0})) << saveScreenshot(image, "after");
}

}  // namespace

// The Windows viewer under Wine draws the Linux viewer's frames: at the same moments of the
// animation, and in the same view after the same drag, the two screenshots agree pixel for
// pixel within 8-bit rounding. Both viewers run in turn on the test's X server and render
// through the same Mesa, so any difference comes from the calls they make.
#include "e2e/face_probe.h"
#include "e2e/viewer_test.h"
#include "support/environment.h"

#include <chrono>
#include <cmath>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Per channel, as two 8-bit screens may round one value.
constexpr float tolerance = 1.5f / 255;

// Screenshots of frames that show the whole disc, by the face's offset in world units. The
// viewer runs in short steps; the first screenshot of each offset is kept. Seen head-on, a frame
// depends on nothing but that offset.
std::map<int, PixelImage> framesByOffset(ViewerSession& viewer, std::size_t wanted)
{
    std::map<int, PixelImage> frames;
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (frames.size() < wanted && Clock::now() < deadline && viewerEnded(viewer).empty()) {
        pauseViewer(viewer);
        PixelImage image = screenshot(viewer);
        const FaceSighting face = findFace(image);
        if (face.found && face.left > 0 && face.right < 639) {
            const long offset = 5 * std::lround(offsetFromRightEdge(face) / 5);
            frames.emplace(static_cast<int>(offset), std::move(image));
        }
        resumeViewer(viewer);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return frames;
}

// Every pixel of the Windows screenshot matches the Linux one; else how many do not, and where
// the first of them lies. Saves both screenshots on failure.
::testing::AssertionResult sameFrame(const PixelImage& onWindows, const PixelImage& onLinux,
                                     const std::string& label)
{
    if (onWindows.rect.width != onLinux.rect.width || onWindows.rect.height != onLinux.rect.height)
        return ::testing::AssertionFailure()
               << "the screenshots differ in size: Windows " << describe(onWindows.rect)
               << ", Linux " << describe(onLinux.rect);
    const std::vector<std::size_t> differing = differingPixels(onWindows, onLinux, tolerance);
    if (differing.empty()) return ::testing::AssertionSuccess();
    const std::size_t first = differing.front();
    const auto width = static_cast<std::size_t>(onWindows.rect.width);
    return ::testing::AssertionFailure()
           << differing.size() << " pixels differ; the first at (" << first % width << ", "
           << first / width << "): Windows " << describe(onWindows.pixels[first]) << ", Linux "
           << describe(onLinux.pixels[first]) << saveScreenshot(onWindows, label + "-windows")
           << saveScreenshot(onLinux, label + "-linux");
}

// The fixture starts the Windows viewer; restartOnLinux replaces it with the Linux one.
class SameFrames : public ViewerTest {
protected:
    void restartOnLinux()
    {
        const std::string linuxViewer =
            requiredEnvironment("ORVANDEL_LINUX_VIEWER", "the Linux build of the viewer");
        const std::string error = startViewer(viewer_, 20000, {linuxViewer});
        ASSERT_TRUE(error.empty()) << error;
    }
};

TEST_F(SameFrames, AtTheSameMomentsOfTheAnimation)
{
    const std::map<int, PixelImage> onWindows = framesByOffset(viewer_, 12);
    ASSERT_NO_FATAL_FAILURE(restartOnLinux());
    const std::map<int, PixelImage> onLinux = framesByOffset(viewer_, 12);

    int compared = 0;
    for (const auto& [offset, image] : onWindows) {
        const auto match = onLinux.find(offset);
        if (match == onLinux.end()) continue;
        ++compared;
        EXPECT_TRUE(sameFrame(image, match->second, "offset" + std::to_string(offset)))
            << "face at offset " << offset;
    }
    EXPECT_GE(compared, 3) << "frames of the same offset seen: Windows " << onWindows.size()
                           << ", Linux " << onLinux.size();
}

TEST_F(SameFrames, InTheSameViewAfterTheSameDrag)
{
    const View expected = dragged({0, 0}, 90, -60);
    ASSERT_TRUE(showsView({0, 0}));
    leftDrag(200, 300, 290, 240);
    ASSERT_TRUE(keepsView(expected, 6)) << "Windows viewer";
    const PixelImage onWindows = screenshot(viewer_);

    ASSERT_NO_FATAL_FAILURE(restartOnLinux());
    ASSERT_TRUE(showsView({0, 0}));
    leftDrag(200, 300, 290, 240);
    ASSERT_TRUE(keepsView(expected, 6)) << "Linux viewer";
    EXPECT_TRUE(sameFrame(onWindows, screenshot(viewer_), "dragged"));
}

}  // namespace

// The first view of a fresh run: the face in its colours on the clear colour, and the grey
// reference frame head-on, the face covering the first portion of it and the second portion
// (the +z half and the letter Z, seen near the centre) covering the face.
#include "e2e/face_probe.h"
#include "e2e/viewer_test.h"
#include "support/viewer_model.h"

#include <chrono>
#include <cmath>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

using namespace viewerModel;

int countColour(const PixelImage& image, Rgb colour)
{
    int count = 0;
    for (const Rgb& c : image.pixels) count += nearColor(c, colour, tolerance) ? 1 : 0;
    return count;
}

class FirstView : public ViewerTest {};

TEST_F(FirstView, ShowsTheFaceInItsColoursBetweenTheTwoPortionsOfTheFrame)
{
    // The viewer runs only in short steps, so that the face cannot leave between looks: the
    // check takes the first frame that shows the whole disc while the face is right of centre.
    pauseViewer(viewer_);
    PixelImage image;
    FaceSighting face = {false, 0, 0, 0, 0};
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    for (;;) {
        image = screenshot(viewer_);
        face = findFace(image);
        if (face.found && face.left > 0 && face.right < 639 && offsetFromRightEdge(face) > 0) break;
        ASSERT_LT(Clock::now(), deadline)
            << "no frame showed the whole face right of centre" << saveScreenshot(image, "last");
        resumeViewer(viewer_);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        pauseViewer(viewer_);
        ASSERT_EQ(viewerEnded(viewer_), "");
    }
    resumeViewer(viewer_);

    // The face slides in steps of 5 from its first offset of 5.
    const double measured = offsetFromRightEdge(face);
    const double offset = 5 * std::round(measured / 5);
    EXPECT_NEAR(measured, offset, 1.5) << "face offset from its right edge at x = " << face.right;
    EXPECT_GE(offset, 5);
    EXPECT_LE(offset, 55);
    // The disc is 400 units across and as high, centred on y = 0.
    EXPECT_NEAR(face.right - face.left + 1, 400 * facePixelsPerUnit, 4) << "disc width";
    EXPECT_NEAR(face.bottom - face.top + 1, 400 * facePixelsPerUnit, 4) << "disc height";
    EXPECT_NEAR((face.top + face.bottom + 1) / 2.0, 240, 2) << "disc centre row";

    auto probeFace = [&](const FaceProbe& p) {
        EXPECT_TRUE(probeRect(crop(image, planeSquare(offset + p.x, p.y, 2)), p.colour, tolerance))
            << p.what << " (face at offset " << offset << ")";
    };
    for (const FaceProbe& p : faceInteriorProbes) probeFace(p);
    for (const FaceProbe& p : faceEdgeProbes) probeFace(p);

    // The black line across the mouth, one pixel thick: every column of a short band holds it.
    EXPECT_TRUE(probeEveryColumn(crop(image, planeSquare(offset - 60, -95, 3)), black, tolerance))
        << "line across the mouth";
    EXPECT_TRUE(probeEveryColumn(crop(image, planeSquare(offset + 60, -95, 3)), black, tolerance))
        << "line across the mouth";
    // The eyes' black outlines at their outer sides (every row of a short band holds them) and
    // at their tops (every column); their bottoms lie under the mouth.
    EXPECT_TRUE(probeEveryRow(crop(image, planeSquare(offset - 100, 15, 3)), black, tolerance))
        << "left eye's outline, left side";
    EXPECT_TRUE(probeEveryColumn(crop(image, planeSquare(offset - 55, 130, 3)), black, tolerance))
        << "left eye's outline, top";
    EXPECT_TRUE(probeEveryRow(crop(image, planeSquare(offset + 120, 15, 3)), black, tolerance))
        << "right eye's outline, right side";
    EXPECT_TRUE(probeEveryColumn(crop(image, planeSquare(offset + 75, 130, 3)), black, tolerance))
        << "right eye's outline, top";
    // The disc's black outline, at 45 degrees up and left.
    EXPECT_GT(countColour(crop(image, planeSquare(offset - 141.4, 141.4, 4)), black), 2)
        << "disc outline";

    // The clear colour in the corners and just outside the disc, away from the axes.
    for (const PixelRect& corner : {PixelRect{0, 0, 24, 24}, PixelRect{616, 0, 24, 24},
                                    PixelRect{0, 456, 24, 24}, PixelRect{616, 456, 24, 24}})
        EXPECT_TRUE(probeRect(crop(image, corner), background, tolerance)) << "corner";
    EXPECT_TRUE(probeRect(crop(image, planeSquare(offset + 150, -190, 3)), background, tolerance))
        << "outside the disc";

    // The frame's first portion where the disc leaves it uncovered: the y axis beyond |y| = 200
    // and the x axis left of the disc; the letter Y above the y axis.
    int px = 0, top = 0, bottom = 0;
    planePixel(0, 217, &px, &top);
    planePixel(0, 204, &px, &bottom);
    EXPECT_TRUE(probeEveryRow(crop(image, {px - 3, top, 7, bottom - top}), grey, tolerance))
        << "y axis above the disc";
    planePixel(0, -204, &px, &top);
    planePixel(0, -217, &px, &bottom);
    EXPECT_TRUE(probeEveryRow(crop(image, {px - 3, top, 7, bottom - top}), grey, tolerance))
        << "y axis below the disc";
    int left = 0, right = 0, row = 0;
    planePixel(-218, 0, &left, &row);
    planePixel(-207, 0, &right, &row);
    EXPECT_TRUE(probeEveryColumn(crop(image, {left, row - 3, right - left, 7}), grey, tolerance))
        << "x axis left of the disc";
    planePixel(-1, 233, &left, &top);
    planePixel(11, 219, &right, &bottom);
    EXPECT_GE(countColour(crop(image, {left, top, right - left, bottom - top}), grey), 8)
        << "letter Y";

    // The first portion lies under the face: no grey along the x axis inside the disc, from
    // its left edge to just short of the centre, where the second portion shows.
    EXPECT_EQ(countColour(crop(image, {face.left + 10, 236, 290 - face.left - 10, 9}), grey), 0)
        << "x axis inside the disc";
    // The second portion lies over it: the letter Z, at x -14..-4, y 0..12 on the plane
    // z = 220, seen near the centre over the face.
    const ScreenPoint zLow = projectPoint({0, 0}, 640, 480, -14, 0, 220);
    const ScreenPoint zHigh = projectPoint({0, 0}, 640, 480, -4, 12, 220);
    const PixelRect zBox = {static_cast<int>(zLow.x) - 1, static_cast<int>(zHigh.y) - 1,
                            static_cast<int>(zHigh.x - zLow.x) + 3,
                            static_cast<int>(zLow.y - zHigh.y) + 3};
    EXPECT_GE(countColour(crop(image, zBox), grey), 10)
        << "letter Z over the face in " << describe(zBox);
    EXPECT_EQ(countColour(crop(image, zBox), background), 0) << "the face lies under the letter Z";

    if (HasFailure())
        ADD_FAILURE() << "the frame checked above, face at offset " << offset
                      << saveScreenshot(image, "face");
}

TEST_F(FirstView, ShowsTheFrameHeadOnOnceTheFaceHasGone) { EXPECT_TRUE(showsView({0, 0})); }

}  // namespace

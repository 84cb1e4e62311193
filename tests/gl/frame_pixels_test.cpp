// The pixels of the viewer's first frame, read from the window as shown after the swap.
//
// With the initial camera the eye is on the +z axis at 700 looking at the origin, so a point
// (x, y, z) lands d = 700 - z in front of it and on the window pixel
//     (320 + x * s, 240 + y * s), s = 240 / (d * tan 20 deg),
// which is about 0.942 pixels per world unit in the z = 0 plane. The first frame draws the
// face at offset 5.
#include "app/app.h"
#include "support/gl_window.h"
#include "support/viewer_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace {

using namespace viewerModel;

double pixelScale(double z)
{
    return viewerModel::windowHeight / 2.0 /
           ((viewerModel::cameraDistance - z) *
            std::tan(viewerModel::fieldOfViewY / 2 * 3.14159265358979323846 / 180));
}

// The pixels whose centres lie in the world box x0..x1, y0..y1 at depth z.
PixelRect pixelsOf(double x0, double x1, double y0, double y1, double z = 0)
{
    const double s = pixelScale(z);
    const int left = static_cast<int>(std::ceil(320 + x0 * s - 0.5));
    const int right = static_cast<int>(std::floor(320 + x1 * s - 0.5));
    const int bottom = static_cast<int>(std::ceil(240 + y0 * s - 0.5));
    const int top = static_cast<int>(std::floor(240 + y1 * s - 0.5));
    return {left, bottom, right - left + 1, top - bottom + 1};
}

enum class Probe { fill, lineAlongY, lineAlongX };

struct Region {
    std::string name;
    Probe probe;
    PixelRect rect;
    Rgb color;
};

void PrintTo(const Region& r, std::ostream* out)
{
    *out << r.name << " at pixels " << describe(r.rect);
}

// World boxes of the z = 0 plane; face-relative positions are world x minus 5.
const Region regions[] = {
    {"LowerLeftCorner", Probe::fill, pixelsOf(-335, -315, -250, -230), background},
    {"UpperRightCorner", Probe::fill, pixelsOf(315, 335, 230, 250), background},
    // Between the eyes, across the y axis: the face covers the first portion of the frame.
    {"FaceBetweenEyes", Probe::fill, pixelsOf(-10, 27, 90, 110), paleYellow},
    // Left of the left eye, across the x axis.
    {"FaceLeftOfEyes", Probe::fill, pixelsOf(-165, -115, -20, 20), paleYellow},
    {"FaceAboveEyes", Probe::fill, pixelsOf(-30, 40, 150, 180), paleYellow},
    {"LeftEyeAbovePupil", Probe::fill, pixelsOf(-60, -40, 70, 100), white},
    {"RightEyeAbovePupil", Probe::fill, pixelsOf(70, 90, 70, 100), white},
    {"LeftPupil", Probe::fill, pixelsOf(-52, -38, -30, 30), black},
    {"RightPupil", Probe::fill, pixelsOf(68, 82, -30, 30), black},
    // Each pupil's full extent, 40 wide and 100 high, and the eye's white just beyond it.
    {"LeftPupilTop", Probe::fill, pixelsOf(-49, -41, 42, 47), black},
    {"LeftEyeOverLeftPupil", Probe::fill, pixelsOf(-49, -41, 54, 60), white},
    {"LeftPupilLeftSide", Probe::fill, pixelsOf(-63, -60, -5, 5), black},
    {"LeftEyeLeftOfLeftPupil", Probe::fill, pixelsOf(-70, -67, -5, 5), white},
    {"LeftPupilRightSide", Probe::fill, pixelsOf(-30, -27, -5, 5), black},
    {"LeftEyeRightOfLeftPupil", Probe::fill, pixelsOf(-23, -20, -5, 5), white},
    {"RightPupilTop", Probe::fill, pixelsOf(71, 79, 42, 47), black},
    {"RightEyeOverRightPupil", Probe::fill, pixelsOf(71, 79, 54, 60), white},
    {"RightPupilLeftSide", Probe::fill, pixelsOf(57, 60, -5, 5), black},
    {"RightEyeLeftOfRightPupil", Probe::fill, pixelsOf(50, 53, -5, 5), white},
    {"RightPupilRightSide", Probe::fill, pixelsOf(90, 93, -5, 5), black},
    {"RightEyeRightOfRightPupil", Probe::fill, pixelsOf(97, 100, -5, 5), white},
    {"MouthAboveLine", Probe::fill, pixelsOf(-35, 45, -80, -60), yellow},
    {"MouthBelowLine", Probe::fill, pixelsOf(-35, 45, -130, -110), yellow},
    // Lines: a band a few pixels across, every row or column of which must hold the colour.
    {"LineAcrossMouth", Probe::lineAlongX, pixelsOf(-100, 100, -98, -92), black},
    // The eyes' black outlines at their outer sides and tops (their bottoms lie under the mouth).
    {"LeftEyeOutlineLeft", Probe::lineAlongY, pixelsOf(-98, -92, 5, 25), black},
    {"LeftEyeOutlineTop", Probe::lineAlongX, pixelsOf(-58, -42, 126, 134), black},
    {"RightEyeOutlineRight", Probe::lineAlongY, pixelsOf(122, 128, 5, 25), black},
    {"RightEyeOutlineTop", Probe::lineAlongX, pixelsOf(72, 88, 126, 134), black},
    {"YAxisAboveFace", Probe::lineAlongY, pixelsOf(-3, 3, 205, 215), grey},
    // The disc, at offset 5, reaches -195 on the x axis; at offset 0 it would cover -200 to -197.
    {"XAxisLeftOfFace", Probe::lineAlongX, pixelsOf(-215, -197, -3, 3), grey},
    // The top bar of the letter Z, drawn after the face and over the left eye.
    {"LetterZOverFace", Probe::lineAlongX, pixelsOf(-12, -6, 10.5, 13.5, 220), grey},
};

class FirstFrame : public ::testing::TestWithParam<Region> {
protected:
    void SetUp() override
    {
        resetViewer();
        onDisplay();
    }
};

TEST_P(FirstFrame, RegionShowsItsColor)
{
    const Region& region = GetParam();
    const PixelImage image = readShownWindow(region.rect);
    switch (region.probe) {
    case Probe::fill: EXPECT_TRUE(probeRect(image, region.color, tolerance)); break;
    case Probe::lineAlongY: EXPECT_TRUE(probeEveryRow(image, region.color, tolerance)); break;
    case Probe::lineAlongX: EXPECT_TRUE(probeEveryColumn(image, region.color, tolerance)); break;
    }
}

INSTANTIATE_TEST_SUITE_P(Regions, FirstFrame, ::testing::ValuesIn(regions),
                         [](const ::testing::TestParamInfo<Region>& info) {
                             return info.param.name;
                         });

}  // namespace

// Where the viewer's reference frame lands on the screen for a camera view, worked out
// independently of the viewer's code from its camera model, and checks of screenshots
// against it.
//
// The camera: eye at 700 * (cos e sin a, sin e, cos e cos a) for azimuth a and elevation e,
// looking at the origin with +y up; perspective of 40 degrees vertically, aspect 4:3 whatever
// the window, near 100, far 1300; the viewport covers the whole window. The reference frame is
// drawn in grey (0.5): the three axes from -220 to 220, an arrow head at each positive tip and
// the letters X, Y and Z. Only the face, a flat picture in the z = 0 plane, can hide part of
// it, so the checks here take screenshots in which the face is out of view.
#pragma once

#include "support/pixel_probe.h"

#include <string>
#include <vector>

// Camera angles in radians.
struct View {
    double azimuth, elevation;
};

// A position in X window coordinates: pixels from the top-left corner, y down; pixel (i, j)
// covers [i, i + 1) x [j, j + 1).
struct ScreenPoint {
    double x, y;
};

// One point along the drawn reference frame, and the part of it that it belongs to.
struct AxisSample {
    ScreenPoint at;
    const char* part;
};

// Projection
//------------------------------------------------------------------------------

// Where the world point (x, y, z) appears in a window of width x height seen from view.
ScreenPoint projectPoint(View view, int width, int height, double x, double y, double z);
// Points every half pixel or closer along every segment of the reference frame.
std::vector<AxisSample> axisSamples(View view, int width, int height);

// Pixels
//------------------------------------------------------------------------------

// The grey of the reference frame, within the 8-bit rounding of the screen.
bool isFrameGrey(Rgb c);
// The clear colour (0.9, 0.9, 1.0).
bool isBackground(Rgb c);
// Any colour that only the face draws: neither background nor frame grey.
bool isFaceColour(Rgb c);
// Number of pixels of the image for which the predicate holds.
int countPixels(const PixelImage& image, bool (*predicate)(Rgb));

// Checks
//------------------------------------------------------------------------------

// The screenshot (of a whole window, face out of view) shows the reference frame as seen from
// view: every point of it that lies inside the window has a grey pixel within 2 pixels, and
// no grey pixel lies more than 3 pixels from it. On failure says what is missing or extra and
// which view fits the screenshot best.
::testing::AssertionResult showsFrameFrom(const PixelImage& image, View view);
// The view within the angle limits whose reference frame and the grey pixels of the
// screenshot lie closest to each other; *mismatch gets the sum of the mean distances in
// pixels both ways (from points along the frame to grey pixels, and back).
View bestFittingView(const PixelImage& image, double* mismatch);
// "azimuth +0.300, elevation -0.120", for messages.
std::string describe(View view);

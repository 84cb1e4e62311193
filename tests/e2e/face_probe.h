// Finding the face in a screenshot of the 640x480 window seen head-on (the view at start).
//
// The face is a flat picture in the z = 0 plane that slides along x; its disc of radius 200
// is filled in pale yellow (0.8, 0.8, 0.5). Head-on, a world unit in that plane is
// 320 * cot(20 deg) / (4/3) / 700 = 0.942 pixels wide and as many high, and the origin lies at
// the window's centre (320, 240).
#pragma once

#include "support/pixel_probe.h"

// Pixels per world unit in the z = 0 plane, head-on at distance 700.
extern const double facePixelsPerUnit;

// The extent of the disc's pale yellow in X window coordinates; found is false when no pixel
// of it is in the window.
struct FaceSighting {
    bool found;
    int left, right, top, bottom;
};

// The disc's pale yellow (0.8, 0.8, 0.5), within 8-bit rounding.
bool isDiscColour(Rgb c);
// Where the disc's pale yellow lies in the screenshot.
FaceSighting findFace(const PixelImage& image);
// The face's x offset in world units, from the disc's right edge (the edge that stays in the
// window longest as the face leaves towards -x).
double offsetFromRightEdge(const FaceSighting& face);
// A window position of the point (x, y) of the plane z = 0, head-on, as a pixel (X, y down).
void planePixel(double x, double y, int* px, int* py);
// The square of 2 * half + 1 pixels round the pixel of the point (x, y) of the plane z = 0.
PixelRect planeSquare(double x, double y, int half);

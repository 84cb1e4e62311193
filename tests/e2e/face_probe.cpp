/*
 * Finds the face's pale yellow disc in a head-on screenshot and converts between window pixels and
 * world units of the z = 0 plane. facePixelsPerUnit is the one scale they all share. findFace
 * gives the disc's pixel extent, and offsetFromRightEdge turns its right edge into the face's x
 * offset. planePixel and planeSquare map plane points to the pixels that the probes read.
 */
#include "e2e/face_probe.h"

#include "support/viewer_model.h"

#include <cmath>

using namespace viewerModel;

// The 40 degrees are vertical, so the visible half-width at the eye's distance is distance *
// tan(20 deg) * aspect, which the divisions build up.
const double facePixelsPerUnit = windowWidth / 2.0 /
                                 std::tan(fieldOfViewY / 2 * 3.14159265358979323846 / 180.0) /
                                 aspect / cameraDistance;

bool isDiscColour(Rgb c) { return nearColor(c, paleYellow, tolerance); }

FaceSighting findFace(const PixelImage& image)
{
    FaceSighting face = {false, 0, 0, 0, 0};
    // The scan runs row by row from the top, so the first match fixes top for good and only bottom
    // can grow.
    for (int y = 0; y < image.rect.height; ++y)
        for (int x = 0; x < image.rect.width; ++x) {
            if (!isDiscColour(image.at(x, y))) continue;
            if (!face.found) {
                face = {true, x, x, y, y};
                continue;
            }
            if (x < face.left) face.left = x;
            if (x > face.right) face.right = x;
            if (y > face.bottom) face.bottom = y;
        }
    return face;
}

double offsetFromRightEdge(const FaceSighting& face)
{
    // The outline covers the outermost pixel of the fill: the disc's edge lies about one pixel
    // beyond the last pale yellow pixel.
    const double edge = face.right + 1.5;
    // With right = 516: edge 517.5, (517.5 - 320) / 0.942 = 209.7 units to the edge, minus the
    // radius 200 gives an offset of about 9.7.
    return (edge - windowWidth / 2) / facePixelsPerUnit - 200;
}

PixelRect planeSquare(double x, double y, int half)
{
    int px = 0, py = 0;
    planePixel(x, y, &px, &py);
    return {px - half, py - half, 2 * half + 1, 2 * half + 1};
}

void planePixel(double x, double y, int* px, int* py)
{
    *px = static_cast<int>(std::floor(windowWidth / 2 + x * facePixelsPerUnit));
    *py = static_cast<int>(std::floor(windowHeight / 2 - y * facePixelsPerUnit));
}

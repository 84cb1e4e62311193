/*
 * Checks blocks of read-back pixels against a colour and builds gtest failure messages naming the
 * region, the expected colour and the pixels seen. Each probe first rejects an image whose pixel
 * count does not fill its rect, then reads pixels through PixelImage::at. probeEveryRow and
 * probeEveryColumn share probeLines, which only swaps which axis makes a line.
 */
#include "support/pixel_probe.h"

#include <cmath>
#include <cstdio>

namespace {

std::string tolerated(float tolerance)
{
    char text[32];
    // For a tolerance of 2/255 this gives " +/- 0.0078".
    std::snprintf(text, sizeof text, " +/- %.4f", tolerance);
    return text;
}

std::string position(int x, int y)
{
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

::testing::AssertionResult badImage(const PixelImage& image)
{
    return ::testing::AssertionFailure()
           << "no pixels read for region " << describe(image.rect) << " (the read failed)";
}

bool complete(const PixelImage& image)
{
    // A zero-sized rect, or pixels cleared by a failed read, fails here, so no probe indexes an
    // empty image.
    return image.rect.width > 0 && image.rect.height > 0 &&
           image.pixels.size() ==
               static_cast<size_t>(image.rect.width) * static_cast<size_t>(image.rect.height);
}

// Probes every line of pixels along one direction for at least one match.
::testing::AssertionResult probeLines(const PixelImage& image, Rgb expected, float tolerance,
                                      bool rows)
{
    if (!complete(image)) return badImage(image);
    const PixelRect& r = image.rect;
    // With rows true a line runs along x at one y; otherwise it runs along y at one x.
    const int lines = rows ? r.height : r.width;
    const int length = rows ? r.width : r.height;
    for (int i = 0; i < lines; ++i) {
        bool found = false;
        // Stops at the first match in the line; the next line starts afresh.
        for (int j = 0; j < length && !found; ++j) {
            const Rgb c = rows ? image.at(r.x + j, r.y + i) : image.at(r.x + i, r.y + j);
            found = nearColor(c, expected, tolerance);
        }
        if (found) continue;
        auto failure = ::testing::AssertionFailure();
        failure << "Probe line in region " << describe(r) << ": no pixel of " << describe(expected)
                << tolerated(tolerance) << " in " << (rows ? "row y = " : "column x = ")
                << (rows ? r.y + i : r.x + i) << "\n  Observed:";
        // Only the first failing line is reported, with every pixel of it listed.
        for (int j = 0; j < length; ++j) {
            const int x = rows ? r.x + j : r.x + i;
            const int y = rows ? r.y + i : r.y + j;
            failure << "\n    " << position(x, y) << " " << describe(image.at(x, y));
        }
        return failure;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace

Rgb PixelImage::at(int x, int y) const
{
    // Row-major from rect's corner: with rect at (10, 20) and width 5, at(12, 21) is index 1 * 5 +
    // 2 = 7.
    return pixels[static_cast<size_t>(y - rect.y) * static_cast<size_t>(rect.width) +
                  static_cast<size_t>(x - rect.x)];
}

bool nearColor(Rgb a, Rgb b, float tolerance)
{
    // Bounds are inclusive; a NaN component never matches, since every comparison with NaN is
    // false.
    return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
           std::fabs(a.b - b.b) <= tolerance;
}

PixelImage crop(const PixelImage& image, PixelRect r)
{
    PixelImage part{r, {}};
    // Row by row with x running fastest, so the result keeps PixelImage's order.
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) part.pixels.push_back(image.at(x, y));
    return part;
}

std::vector<std::size_t> differingPixels(const PixelImage& a, const PixelImage& b, float tolerance)
{
    std::vector<std::size_t> differing;
    // b must hold at least as many pixels as a; the indices mean the same pixel only where both
    // rects have the same size.
    for (std::size_t i = 0; i < a.pixels.size(); ++i)
        if (!nearColor(a.pixels[i], b.pixels[i], tolerance)) differing.push_back(i);
    return differing;
}

::testing::AssertionResult probeRect(const PixelImage& image, Rgb expected, float tolerance)
{
    if (!complete(image)) return badImage(image);
    const PixelRect& r = image.rect;
    int wrong = 0;
    int firstX = 0, firstY = 0;
    for (int y = r.y; y < r.y + r.height; ++y) {
        for (int x = r.x; x < r.x + r.width; ++x) {
            if (nearColor(image.at(x, y), expected, tolerance)) continue;
            // Every mismatch is counted, but only the first in row order (lowest y, then lowest x)
            // is shown.
            if (wrong++ == 0) {
                firstX = x;
                firstY = y;
            }
        }
    }
    if (wrong == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "Probe color in region " << describe(r) << " at " << position(firstX, firstY)
           << "\n  Expected: " << describe(expected) << tolerated(tolerance)
           << "\n  Observed: " << describe(image.at(firstX, firstY)) << "\n  " << wrong << " of "
           << image.pixels.size() << " pixels differ";
}

::testing::AssertionResult probeAny(const PixelImage& image, Rgb expected, float tolerance)
{
    if (!complete(image)) return badImage(image);
    for (const Rgb& c : image.pixels)
        if (nearColor(c, expected, tolerance)) return ::testing::AssertionSuccess();
    // The first pixel is shown only as a sample of what was seen.
    const PixelRect& r = image.rect;
    return ::testing::AssertionFailure()
           << "Probe any in region " << describe(r) << ": no pixel of " << describe(expected)
           << tolerated(tolerance) << "\n  Observed at " << position(r.x, r.y)
           << " (the first pixel): " << describe(image.pixels.front());
}

::testing::AssertionResult probeEveryRow(const PixelImage& image, Rgb expected, float tolerance)
{
    return probeLines(image, expected, tolerance, true);
}

::testing::AssertionResult probeEveryColumn(const PixelImage& image, Rgb expected, float tolerance)
{
    return probeLines(image, expected, tolerance, false);
}

std::string describe(Rgb c)
{
    char text[64];
    std::snprintf(text, sizeof text, "(%.3f, %.3f, %.3f)", c.r, c.g, c.b);
    return text;
}

std::string describe(PixelRect r)
{
    // Inclusive ranges: a rect at x 10 of width 5 reads "x 10..14".
    return "x " + std::to_string(r.x) + ".." + std::to_string(r.x + r.width - 1) + ", y " +
           std::to_string(r.y) + ".." + std::to_string(r.y + r.height - 1);
}

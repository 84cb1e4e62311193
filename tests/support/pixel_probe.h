// Pixel probes on a block of pixels read back from a frame.
//
// A reader (readGlBuffer, readShownWindow in support/gl_window.h; readXWindow in
// support/x_image.h) fills a PixelImage; the probes below check it against a colour within a
// per-channel tolerance and, on failure, say which region was probed, what was expected, and
// where the first offending pixel lies and what it holds. Use them as
//     EXPECT_TRUE(probeRect(image, {0.9f, 0.9f, 1.0f}, 2.0f / 255)) << "background corner";
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A colour read back, components 0 to 1.
struct Rgb {
    float r, g, b;
};

// A rectangle of pixels: its corner of least x and y, and its size. The meaning of y (up or
// down) is that of the reader that uses it.
struct PixelRect {
    int x, y, width, height;
};

// Pixels of one rectangle, row by row in order of ascending y, each row in ascending x.
struct PixelImage {
    PixelRect rect;
    std::vector<Rgb> pixels;

    // The pixel at (x, y) in the reader's coordinates; must lie inside rect.
    Rgb at(int x, int y) const;
};

// True if every component of a lies within tolerance of b.
bool nearColor(Rgb a, Rgb b, float tolerance);
// The pixels of image inside r (which must lie inside image.rect), as an image of their own.
PixelImage crop(const PixelImage& image, PixelRect r);
// Where two images of one size differ by more than tolerance in some channel: indices into
// their pixels, in order.
std::vector<std::size_t> differingPixels(const PixelImage& a, const PixelImage& b, float tolerance);

// Every pixel of the image matches: for filled areas.
::testing::AssertionResult probeRect(const PixelImage& image, Rgb expected, float tolerance);

// At least one pixel matches: for a thin line somewhere in a small region, whichever pixels the
// rasteriser lit for it.
::testing::AssertionResult probeAny(const PixelImage& image, Rgb expected, float tolerance);

// Every row holds at least one matching pixel: for a line running along y, probed in a band a
// few pixels wide so that the rasteriser may light either pixel next to the exact line.
::testing::AssertionResult probeEveryRow(const PixelImage& image, Rgb expected, float tolerance);

// Every column holds at least one matching pixel: for a line running along x.
::testing::AssertionResult probeEveryColumn(const PixelImage& image, Rgb expected, float tolerance);

// "(r, g, b)" with three decimals, for messages.
std::string describe(Rgb c);
std::string describe(PixelRect r);

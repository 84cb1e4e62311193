// An image drawn at one unit a window pixel shows its exact pixels, upright, whatever the order
// of the corners; scaled, nearest sampling makes blocks; alpha blends over what is there.
#include "image/image.h"
#include "support/gl_window.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace {

// 5 x 3, neither a power of two: every pixel a different colour, all opaque.
Image testImage()
{
    Image image = makeImage(5, 3, {0, 0, 0, 255});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            setImagePixel(image, x, y,
                          {std::uint8_t(40 * x + 10), std::uint8_t(90 * y + 5),
                           std::uint8_t(200 - 30 * x), 255});
    return image;
}

// Window coordinates one unit a pixel, cleared to background.
void clearedPixelView(Rgb background)
{
    pixelView();
    glClearColor(background.r, background.g, background.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

Rgb rgb(PixelColor c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f}; }

// The window's pixels over (left, bottom), each image pixel scale x scale pixels: row 0 of the
// image at the top.
::testing::AssertionResult showsImage(const Image& image, int left, int bottom, int scale)
{
    const PixelImage shown =
        readGlBuffer(GL_BACK, {left, bottom, image.width * scale, image.height * scale});
    for (int wy = 0; wy < image.height * scale; ++wy)
        for (int wx = 0; wx < image.width * scale; ++wx) {
            const int x = wx / scale, y = image.height - 1 - wy / scale;
            const Rgb want = rgb(imagePixel(image, x, y));
            const Rgb got = shown.at(left + wx, bottom + wy);
            // Exact but for the 8-bit round trip.
            if (!nearColor(got, want, 0.5f / 255))
                return ::testing::AssertionFailure()
                       << "window pixel (" << left + wx << ", " << bottom + wy << ") holds "
                       << describe(got) << ", image pixel (" << x << ", " << y << ") is "
                       << describe(want);
        }
    return ::testing::AssertionSuccess();
}

TEST(ImagePixels, OneUnitAPixelShowsEachImagePixelOnOneWindowPixelInAnyCornerOrder)
{
    Image image = testImage();
    const struct {
        float x1, y1, x2, y2;
    } corners[] = {{100, 100, 105, 103}, {105, 103, 100, 100}, {100, 103, 105, 100}};
    for (const auto& c : corners) {
        clearedPixelView({0, 0, 0});
        drawImage(image, c.x1, c.y1, c.x2, c.y2);
        EXPECT_TRUE(showsImage(image, 100, 100, 1))
            << "corners (" << c.x1 << ", " << c.y1 << ") (" << c.x2 << ", " << c.y2 << ")";
        EXPECT_TRUE(probeRect(readGlBuffer(GL_BACK, {105, 100, 3, 3}), {0, 0, 0}, 0))
            << "nothing right of the image";
    }
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    unloadImage(image);
}

TEST(ImagePixels, ScaledThreeTimesEachPixelIsABlockAndAChangeShowsOnTheNextDraw)
{
    Image image = testImage();
    clearedPixelView({0, 0, 0});
    drawImage(image, 200, 50, 215, 59);
    EXPECT_TRUE(showsImage(image, 200, 50, 3));
    setImagePixel(image, 4, 0, {255, 255, 0, 255});
    clearedPixelView({0, 0, 0});
    drawImage(image, 200, 50, 215, 59);
    EXPECT_TRUE(probeRect(readGlBuffer(GL_BACK, {212, 56, 3, 3}), {1, 1, 0}, 0.5f / 255))
        << "the changed pixel, top right";
    unloadImage(image);
}

TEST(ImagePixels, AlphaAndTintBlendOverTheBackground)
{
    Image image = makeImage(2, 2, {255, 255, 255, 128});
    clearedPixelView({0, 0, 1});
    drawImage(image, 10, 10, 12, 12, {1, 0, 0}, 1);
    // Red at 128/255 over blue: (a, 0, 1 - a).
    const float a = 128 / 255.0f;
    EXPECT_TRUE(probeRect(readGlBuffer(GL_BACK, {10, 10, 2, 2}), {a, 0, 1 - a}, 2.0f / 255));
    unloadImage(image);
}

}  // namespace

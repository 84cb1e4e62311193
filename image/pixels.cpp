/*
 * Makes images and reads and writes single pixels in the byte vector, four bytes a pixel, row by
 * row from the top. Writes set changed so the next draw refills the texture.
 */
#include "image.h"

namespace {

bool inside(const Image& image, int x, int y)
{
    return x >= 0 && y >= 0 && x < image.width && y < image.height;
}

std::size_t offset(const Image& image, int x, int y)
{
    // The byte index of (x, y). For example, (2, 1) in a 10-wide image gives (1 * 10 + 2) * 4 =
    // 48.
    return (static_cast<std::size_t>(y) * image.width + x) * 4;
}

}  // namespace

Image makeImage(int width, int height, PixelColor c)
{
    Image image;
    // A size out of range gives the empty 0 x 0 record, not a clamped image.
    if (width < 1 || height < 1 || width > imageSideCapacity || height > imageSideCapacity ||
        static_cast<long long>(width) * height > imagePixelCapacity)
        return image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        image.pixels[i] = c.r;
        image.pixels[i + 1] = c.g;
        image.pixels[i + 2] = c.b;
        image.pixels[i + 3] = c.a;
    }
    image.changed = true;
    return image;
}

PixelColor imagePixel(const Image& image, int x, int y)
{
    if (!inside(image, x, y)) return {0, 0, 0, 0};
    const std::uint8_t* p = image.pixels.data() + offset(image, x, y);
    return {p[0], p[1], p[2], p[3]};
}

void setImagePixel(Image& image, int x, int y, PixelColor c)
{
    // Writes outside the image are dropped and leave changed as it was.
    if (!inside(image, x, y)) return;
    std::uint8_t* p = image.pixels.data() + offset(image, x, y);
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
    image.changed = true;
}

/*
 * Moves pictures between PNG files and memory through libpng's simplified png_image interface, and
 * converts between its 8-bit samples and the probes' float Rgb. readPng and writePng handle whole
 * files and name the file in their errors; readPngPixels and writePngPixels wrap them, scaling
 * codes by 255.
 */
#include "support/png_image.h"

#include <png.h>

#include <cmath>
#include <cstddef>

namespace {

// Far beyond any window the tests take, and small enough that a damaged header cannot ask for
// more memory than the machine has.
constexpr png_uint_32 largestSide = 1 << 14;

// What libpng says of a file it cannot read, where it says it unclearly.
std::string reason(const png_image& png)
{
    std::string message = png.message;
    // Its reader's word for a file that ends early, empty or cut short.
    if (message == "Read Error") return "the file ends before its picture does";
    return message;
}

unsigned char toCode(float v)
{
    // Negative values and NaN, for which v > 0 is false, become 0.
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    // Rounds to the nearest code: 0.5 gives 127.5, which std::lround takes to 128.
    return static_cast<unsigned char>(std::lround(v * 255));
}

float fromCode(unsigned char c) { return static_cast<float>(c) / 255; }

}  // namespace

PngImage readPng(const std::string& path, std::string& error)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str())) {
        error = "cannot read " + path + ": " + reason(png);
        return {};
    }
    // Checked from the header's sizes alone, before any pixel memory is allocated.
    if (png.width > largestSide || png.height > largestSide) {
        error = "cannot read " + path + ": " + std::to_string(png.width) + "x" +
                std::to_string(png.height) + " pixels is more than a test picture holds";
        png_image_free(&png);
        return {};
    }
    const bool alpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    // Asking for 8-bit RGB or RGBA makes libpng convert grey, palette and 16-bit files as it
    // reads.
    png.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    PngImage image{static_cast<int>(png.width), static_cast<int>(png.height), alpha ? 4 : 3, {}};
    // Sized for tightly packed rows, matching the row stride of 0 passed to png_image_finish_read.
    image.bytes.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.bytes.data(), 0, nullptr)) {
        error = "cannot read " + path + ": " + reason(png);
        png_image_free(&png);
        return {};
    }
    return image;
}

std::string writePng(const PngImage& image, const std::string& path)
{
    // The bytes must be exactly width times height times channels (a 4 by 2 RGB picture needs 24),
    // so libpng never reads past them.
    const bool shaped = image.width > 0 && image.height > 0 &&
                        (image.channels == 3 || image.channels == 4) &&
                        image.bytes.size() == static_cast<std::size_t>(image.width) *
                                                  static_cast<std::size_t>(image.height) *
                                                  static_cast<std::size_t>(image.channels);
    if (!shaped)
        return "cannot write " + path + ": " + std::to_string(image.bytes.size()) +
               " bytes are no " + std::to_string(image.width) + "x" + std::to_string(image.height) +
               " picture of " + std::to_string(image.channels) + " channels";
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = image.channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    // Row stride 0 means packed rows.
    if (!png_image_write_to_file(&png, path.c_str(), 0, image.bytes.data(), 0, nullptr))
        return "cannot write " + path + ": " + png.message;
    return "";
}

PixelImage readPngPixels(const std::string& path, std::string& error)
{
    const PngImage png = readPng(path, error);
    // On a failed read png is 0 by 0, so the result is an empty image, which callers test for;
    // otherwise y counts down from the top row.
    PixelImage image{{0, 0, png.width, png.height}, {}};
    image.pixels.reserve(png.bytes.size() / static_cast<std::size_t>(png.channels));
    // Steps by 3 or 4 bytes and takes the first three of each pixel, so alpha is skipped; the i +
    // 2 bound keeps a short tail from being read.
    for (std::size_t i = 0; i + 2 < png.bytes.size(); i += static_cast<std::size_t>(png.channels))
        image.pixels.push_back(
            {fromCode(png.bytes[i]), fromCode(png.bytes[i + 1]), fromCode(png.bytes[i + 2])});
    return image;
}

std::string writePngPixels(const PixelImage& image, const std::string& path)
{
    // Always written as RGB; a pixel count that does not fill the rect is caught by writePng's
    // shape check.
    PngImage png{image.rect.width, image.rect.height, 3, {}};
    png.bytes.reserve(image.pixels.size() * 3);
    for (const Rgb& c : image.pixels)
        png.bytes.insert(png.bytes.end(), {toCode(c.r), toCode(c.g), toCode(c.b)});
    return writePng(png, path);
}

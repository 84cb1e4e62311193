// The tests' pictures as PNG files, read and written through libpng: the screenshots that a
// failing end-to-end test saves, and the pictures that web_view_check and png_probe judge.
#pragma once

#include "support/pixel_probe.h"

#include <string>
#include <vector>

// 8-bit samples, rows top first, each row left to right; channels is 3 (RGB) or 4 (RGBA).
struct PngImage {
    int width = 0, height = 0, channels = 3;
    std::vector<unsigned char> bytes;
};

// The picture in the file as RGB, or as RGBA where the file has alpha; grey and palette files
// are expanded, 16-bit samples cut to 8. On failure an image without bytes, and in error the
// reason, naming the file.
PngImage readPng(const std::string& path, std::string& error);

// Writes the image as an 8-bit RGB or RGBA PNG file. Returns an empty string on success, else
// what went wrong, naming the file.
std::string writePng(const PngImage& image, const std::string& path);

// The same for the pixel probes: components 0 to 1 a code over 255, alpha left out.
PixelImage readPngPixels(const std::string& path, std::string& error);
// Components rounded to the nearest code, clamped to 0 and 255.
std::string writePngPixels(const PixelImage& image, const std::string& path);

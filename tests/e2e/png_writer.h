// Screenshots saved as PNG files, for the failure log of the end-to-end tests. The image data
// is stored uncompressed, so no image library is needed.
#pragma once

#include "support/pixel_probe.h"

#include <string>

// Writes the image as an 8-bit RGB PNG file; rows in the image's own order (top first for an X
// screenshot). Returns an empty string on success, else what went wrong.
std::string writePng(const PixelImage& image, const std::string& path);

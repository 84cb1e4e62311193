// Images from files. The header is read first: a size past the capacities is refused before
// any pixel memory is taken, whatever the file is.
#include "file_bytes.h"
#include "image.h"

#include <stb_image.h>

#include <cstring>
#include <new>

namespace {

// More than any PNG or JPEG of imagePixelCapacity pixels needs.
const long long imageFileLimit = 256LL << 20;

const char* formatOf(const std::string& bytes)
{
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8) == 0) return "PNG";
    if (bytes.size() >= 3 && std::memcmp(bytes.data(), "\xFF\xD8\xFF", 3) == 0) return "JPEG";
    return nullptr;
}

std::string loadInto(const std::string& path, Image& image)
{
    std::string bytes;
    std::string problem = readFileBytes(path, imageFileLimit, "an image file", bytes);
    if (!problem.empty()) return problem;
    if (bytes.empty()) return "empty file";
    const char* format = formatOf(bytes);
    if (format == nullptr) return "not a PNG or JPEG file (by its first bytes)";
    const std::string damaged = std::string("a damaged or unsupported ") + format + " file";
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return damaged;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    if (stbi_info_from_memory(data, size, &width, &height, &channels) == 0)
        return damaged + " (" + stbi_failure_reason() + ")";
    if (width < 1 || height < 1 || width > imageSideCapacity || height > imageSideCapacity ||
        static_cast<long long>(width) * height > imagePixelCapacity) {
        return std::to_string(width) + " x " + std::to_string(height) + " pixels, more than " +
               std::to_string(imageSideCapacity) + " a side or " +
               std::to_string(imagePixelCapacity) + " in all";
    }
    stbi_uc* pixels = stbi_load_from_memory(data, size, &width, &height, &channels, 4);
    if (pixels == nullptr) return damaged + " (" + stbi_failure_reason() + ")";
    image.width = width;
    image.height = height;
    image.pixels.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
    stbi_image_free(pixels);
    image.changed = true;
    return {};
}

}  // namespace

ImageResult loadImage(const std::string& path, Image& image)
{
    unloadImage(image);
    std::string problem;
    try {
        problem = loadInto(path, image);
    } catch (const std::bad_alloc&) {
        problem = "out of memory";
    }
    if (problem.empty()) return {true, {}};
    unloadImage(image);
    return {false, path + ": " + problem};
}

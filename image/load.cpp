// Images from files. The header is read first: a size past the capacities is refused before
// any pixel memory is taken, whatever the file is.
#include "image.h"

#include "model/file_bytes.h"

#include <stb_image.h>

#include <cstdint>
#include <cstring>
#include <new>

namespace {

// More than any PNG or JPEG of imagePixelCapacity pixels needs.
const long long imageFileLimit = 256LL << 20;

// stb_image's reason, printable: it puts an unknown PNG chunk's name in it, whatever its bytes.
std::string decoderReason()
{
    std::string reason =
        stbi_failure_reason() != nullptr ? stbi_failure_reason() : "no reason given";
    for (char& c : reason)
        if (c < 32 || c > 126) c = '?';
    return " (" + reason + ")";
}

long long bigEndian32(const std::string& b, std::size_t at)
{
    long long v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
    return v;
}

// Whether every chunk of a PNG lies inside the file. stb_image takes a chunk's length as given
// and makes room for it before reading: 500 bytes claiming a gigabyte of pixel data would take a
// gigabyte.
bool pngChunksFit(const std::string& bytes)
{
    std::size_t at = 8;
    while (at + 12 <= bytes.size()) {
        const auto length = static_cast<std::size_t>(bigEndian32(bytes, at));
        if (length > bytes.size() - at - 12) return false;
        if (bytes.compare(at + 4, 4, "IEND") == 0) return true;
        at += 12 + length;
    }
    return at == bytes.size();
}

const char* formatOf(const std::string& bytes)
{
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), "\x89PNG\r\n\x1a\n", 8) == 0) return "PNG";
    if (bytes.size() >= 3 && std::memcmp(bytes.data(), "\xFF\xD8\xFF", 3) == 0) return "JPEG";
    return nullptr;
}

std::string loadInto(const std::string& path, Image& image)
{
    std::string bytes;
    std::string problem = readFileBytes(path, fileKind("an image file", imageFileLimit), bytes);
    if (!problem.empty()) return problem;
    if (bytes.empty()) return "empty file";
    const char* format = formatOf(bytes);
    if (format == nullptr) return "not a PNG or JPEG file (by its first bytes)";
    std::string damaged = std::string("a damaged or unsupported ") + format + " file";
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) return damaged;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = static_cast<int>(bytes.size());
    long long width = 0, height = 0;
    int channels = 0;
    if (std::strcmp(format, "PNG") == 0) {
        // Read here: stb_image refuses a large PNG's header without saying its size.
        if (bytes.size() < 24 || bytes.compare(12, 4, "IHDR") != 0) return damaged + " (no header)";
        width = bigEndian32(bytes, 16);
        height = bigEndian32(bytes, 20);
        if (!pngChunksFit(bytes)) return damaged + " (a chunk runs past the end of the file)";
    } else {
        int w = 0, h = 0;
        if (stbi_info_from_memory(data, size, &w, &h, &channels) == 0)
            return damaged + decoderReason();
        width = w;
        height = h;
    }
    if (width < 1 || height < 1 || width > imageSideCapacity || height > imageSideCapacity ||
        width * height > imagePixelCapacity) {
        return std::to_string(width) + " x " + std::to_string(height) + " pixels, more than " +
               std::to_string(imageSideCapacity) + " a side or " +
               std::to_string(imagePixelCapacity) + " in all";
    }
    int w = 0, h = 0;
    stbi_uc* pixels = stbi_load_from_memory(data, size, &w, &h, &channels, 4);
    if (pixels == nullptr) return damaged + decoderReason();
    image.width = w;
    image.height = h;
    image.pixels.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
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

// The image loader on fuzzed files: stb_image's header reading and its PNG and JPEG decoders,
// as loadImage drives them. What comes back must be what the loader promises: a success with a
// size within the capacities and 4 bytes a pixel, or a failure with one line naming the file and
// an empty record.
#include "fuzz_check.h"
#include "image/image.h"

#include <unistd.h>

#include <cstdio>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using fuzz::check;
    // One file for the run, removed when it ends.
    static const struct Scratch {
        std::string path;
        ~Scratch() { std::remove(path.c_str()); }
    } scratch{"/tmp/orvandel_fuzz_" + std::to_string(getpid()) + ".png"};
    const std::string& path = scratch.path;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    check(file != nullptr, "the input's file can be written");
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    static Image image;
    const ImageResult result = loadImage(path, image);
    if (!result.ok) {
        check(result.message.rfind(path + ": ", 0) == 0 && result.message.size() > path.size() + 2,
              "a failure's message names the file");
        check(result.message.find('\n') == std::string::npos, "a failure's message is one line");
        check(image.width == 0 && image.height == 0 && image.pixels.empty(),
              "a failure leaves the record empty");
        return 0;
    }
    check(result.message.empty(), "a success has no message");
    check(image.width >= 1 && image.width <= imageSideCapacity, "width within the capacity");
    check(image.height >= 1 && image.height <= imageSideCapacity, "height within the capacity");
    check(static_cast<long long>(image.width) * image.height <= imagePixelCapacity,
          "pixels within the capacity");
    check(image.pixels.size() == static_cast<std::size_t>(image.width) * image.height * 4,
          "4 bytes a pixel");
    // The corner pixels are readable.
    const PixelColor last = imagePixel(image, image.width - 1, image.height - 1);
    check(last.r == image.pixels[image.pixels.size() - 4], "the last pixel is the last 4 bytes");
    return 0;
}

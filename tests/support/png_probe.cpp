// png_probe FILE.png WIDTHxHEIGHT PROBE...
//
// Checks a picture's size and regions of it, for the shell scripts of the package tests. Each
// PROBE is one argument
//   "all|any NAME X Y W H R G B"
// with the region in image pixels (origin top left, y down) and the colour in 8-bit codes:
// "all" needs every pixel of the region within 2 codes of the colour a channel, "any" at least
// one. A failing probe names the region and a pixel it saw. Exits 0 when every probe holds, 1
// when one does not or the picture cannot be read, 2 on a malformed command line.
#include "support/pixel_probe.h"
#include "support/png_image.h"

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Between two and three codes: float rounding must not turn a difference of exactly two
// codes into a failure.
constexpr float tolerance = 2.5f / 255;
const char* const usage =
    "usage: png_probe FILE.png WIDTHxHEIGHT \"all|any NAME X Y W H R G B\"...";

struct Probe {
    std::string mode, name;
    PixelRect rect;
    int r, g, b;
};

bool parseProbe(const std::string& text, Probe& probe)
{
    std::istringstream in(text);
    PixelRect& r = probe.rect;
    std::string rest;
    return static_cast<bool>(in >> probe.mode >> probe.name >> r.x >> r.y >> r.width >> r.height >>
                             probe.r >> probe.g >> probe.b) &&
           !(in >> rest) && (probe.mode == "all" || probe.mode == "any") && r.width > 0 &&
           r.height > 0;
}

bool inside(PixelRect inner, PixelRect outer)
{
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::cerr << usage << "\n";
        return 2;
    }
    const std::string file = argv[1];
    const std::string size = argv[2];
    std::vector<Probe> probes;
    for (int i = 3; i < argc; ++i) {
        Probe probe;
        if (!parseProbe(argv[i], probe)) {
            std::cerr << "png_probe: not a probe: \"" << argv[i] << "\"\n" << usage << "\n";
            return 2;
        }
        probes.push_back(probe);
    }

    std::string error;
    const PixelImage image = readPngPixels(file, error);
    if (image.pixels.empty()) {
        std::cerr << "png_probe: " << error << "\n";
        return 1;
    }
    const std::string shown =
        std::to_string(image.rect.width) + "x" + std::to_string(image.rect.height);
    if (shown != size) {
        std::cerr << file << ": the picture is " << shown << ", expected " << size << "\n";
        return 1;
    }

    int status = 0;
    for (const Probe& probe : probes) {
        const PixelRect& r = probe.rect;
        ::testing::AssertionResult verdict = ::testing::AssertionSuccess();
        if (!inside(r, image.rect)) {
            verdict = ::testing::AssertionFailure()
                      << "the region " << describe(r) << " lies outside the picture";
        } else {
            const PixelImage region = crop(image, r);
            const Rgb expected{probe.r / 255.0f, probe.g / 255.0f, probe.b / 255.0f};
            verdict = probe.mode == "all" ? probeRect(region, expected, tolerance)
                                          : probeAny(region, expected, tolerance);
        }
        if (verdict) continue;
        std::cerr << file << ": probe " << probe.name << " (" << probe.mode << " of " << r.width
                  << "x" << r.height << " at " << r.x << ", " << r.y << ", expected (" << probe.r
                  << ", " << probe.g << ", " << probe.b << ") +-2): " << verdict.message() << "\n";
        status = 1;
    }
    if (status == 0)
        std::cout << file << ": " << size << ", " << probes.size() << " probes as expected\n";
    return status;
}

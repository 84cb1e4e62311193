// png_probe FILE.png WIDTHxHEIGHT PROBE...
//
// Checks a picture's size and regions of it, for the shell scripts of the package tests. Each
// PROBE is one argument
//   "all|any NAME X Y W H R G B [T]"
// with the region in image pixels (origin top left, y down) and the colour in 8-bit codes:
// "all" needs every pixel of the region within T codes of the colour a channel (2 unless
// given), "any" at least one. A failing probe names the region and a pixel it saw. Exits 0 when
// every probe holds, 1 when one does not or the picture cannot be read, 2 on a malformed command
// line.
#include "support/pixel_probe.h"
#include "support/png_image.h"

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Codes a channel may differ by unless the probe says; what Mesa's rounding leaves of a flat fill.
constexpr int defaultTolerance = 2;
const char* const usage =
    "usage: png_probe FILE.png WIDTHxHEIGHT \"all|any NAME X Y W H R G B [T]\"...";

struct Probe {
    std::string mode, name;
    PixelRect rect;
    int r, g, b;
    int tolerance = defaultTolerance;
};

bool parseProbe(const std::string& text, Probe& probe)
{
    std::istringstream in(text);
    PixelRect& r = probe.rect;
    if (!(in >> probe.mode >> probe.name >> r.x >> r.y >> r.width >> r.height >> probe.r >>
          probe.g >> probe.b))
        return false;
    std::string rest;
    if (in >> rest) {
        std::istringstream given(rest);
        if (!(given >> probe.tolerance) || !given.eof() || probe.tolerance < 0 || in >> rest)
            return false;
    }
    return (probe.mode == "all" || probe.mode == "any") && r.width > 0 && r.height > 0;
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
            // Half a code more: float rounding must not fail a difference of exactly T codes.
            const float tolerance = (probe.tolerance + 0.5f) / 255;
            verdict = probe.mode == "all" ? probeRect(region, expected, tolerance)
                                          : probeAny(region, expected, tolerance);
        }
        if (verdict) continue;
        std::cerr << file << ": probe " << probe.name << " (" << probe.mode << " of " << r.width
                  << "x" << r.height << " at " << r.x << ", " << r.y << ", expected (" << probe.r
                  << ", " << probe.g << ", " << probe.b << ") +-" << probe.tolerance
                  << "): " << verdict.message() << "\n";
        status = 1;
    }
    if (status == 0)
        std::cout << file << ": " << size << ", " << probes.size() << " probes as expected\n";
    return status;
}

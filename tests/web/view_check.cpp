// Checks of screenshots of the web pages, for the browser tests (tests/web/pages.test.js), with
// the end-to-end tests' camera model and pixel probes. Images are PNG files.
//
//   web_view_check faceless IMAGE                 no pixel of the face's colours is in view
//   web_view_check offset IMAGE                   prints the face's offset along x, head-on
//   web_view_check first IMAGE                    the viewer's first frames: the face in its
//                                                 colours, the background, the frame around it
//   web_view_check view IMAGE [DX DY]...          the reference frame as seen after left drags
//                                                 of (DX, DY) window pixels, one after another
//   web_view_check gallery WEB DESKTOP TILES      every tile and label of the gallery as on
//                                                 the desktop
//   web_view_check meshes WEB DESKTOP             the lit meshes' intensities as on the desktop
//   web_view_check lit WEB DESKTOP                a lit model's intensities as on the desktop
//   web_view_check same WEB DESKTOP               a drawing's picture as on the desktop
//   web_view_check labels WEB DESKTOP             labels_and_images's text and picture as on
//                                                 the desktop
//
// Exits 0 when the check holds; otherwise says what it saw and exits 1.
#include "e2e/axes_view.h"
#include "e2e/face_probe.h"
#include "e2e/viewer_test.h"
#include "support/png_image.h"
#include "support/viewer_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace viewerModel;

// About ten 8-bit codes a channel for the pages' colours: wider than the desktop checks' 2/255
// (viewerModel::tolerance).
constexpr float pageTolerance = 0.04f;

// The picture in the file; false, with a message naming the file, when it cannot be read.
bool readPicture(const char* path, PixelImage& image)
{
    std::string error;
    image = readPngPixels(path, error);
    if (!image.pixels.empty()) return true;
    std::cerr << "web_view_check: " << error << "\n";
    return false;
}

int report(const ::testing::AssertionResult& result, const char* what)
{
    if (result) return 0;
    std::cout << what << ": " << result.message() << "\n";
    return 1;
}

int faceless(const PixelImage& image)
{
    const int face = countPixels(image, isFaceColour);
    if (face == 0) return 0;
    std::cout << face << " pixels of face colours in view\n";
    return 1;
}

// The first frames, head-on, the face in view: its shapes in their colours, the clear colour
// around it, and the frame's first portion wherever the disc leaves it uncovered.
int first(const PixelImage& image)
{
    if (image.rect.width != windowWidth || image.rect.height != windowHeight) {
        std::cout << "the canvas is " << image.rect.width << "x" << image.rect.height << ", not "
                  << windowWidth << "x" << windowHeight << "\n";
        return 1;
    }
    const FaceSighting face = findFace(image);
    if (!face.found) {
        std::cout << "no pixel of the disc's pale yellow\n";
        return 1;
    }
    int failures = 0;
    const double offset = offsetFromRightEdge(face);
    auto near = [&failures](double seen, double expected, double slack, const char* what) {
        if (std::fabs(seen - expected) <= slack) return;
        std::cout << what << ": " << seen << ", expected " << expected << " +/- " << slack << "\n";
        ++failures;
    };
    near(face.bottom - face.top + 1, 400 * facePixelsPerUnit, 4, "disc height");
    near((face.top + face.bottom + 1) / 2.0, 240, 2, "disc centre row");
    if (face.left > 0 && face.right < 639)
        near(face.right - face.left + 1, 400 * facePixelsPerUnit, 4, "disc width");

    for (const FaceProbe& p : faceInteriorProbes) {
        const PixelRect r = planeSquare(offset + p.x, p.y, 2);
        if (r.x < 0 || r.x + r.width > 640) continue;
        failures += report(probeRect(crop(image, r), p.colour, pageTolerance), p.what);
    }
    for (const PixelRect& corner : {PixelRect{0, 0, 24, 24}, PixelRect{616, 0, 24, 24},
                                    PixelRect{0, 456, 24, 24}, PixelRect{616, 456, 24, 24}})
        failures += report(probeRect(crop(image, corner), background, pageTolerance), "corner");

    // Where the camera model puts the frame, outside the disc (with a margin for its outline),
    // a grey pixel lies within 2 pixels of every point.
    const double discRadius = 200 * facePixelsPerUnit + 3;
    const double centreX = 320 + offset * facePixelsPerUnit;
    int checked = 0, missing = 0;
    for (const AxisSample& s : axisSamples({0, 0}, windowWidth, windowHeight)) {
        if (std::hypot(s.at.x - centreX, s.at.y - 240) < discRadius) continue;
        if (s.at.x < 2 || s.at.y < 2 || s.at.x > 638 || s.at.y > 478) continue;
        ++checked;
        bool grey = false;
        for (int y = static_cast<int>(s.at.y) - 2; y <= static_cast<int>(s.at.y) + 2; ++y)
            for (int x = static_cast<int>(s.at.x) - 2; x <= static_cast<int>(s.at.x) + 2; ++x)
                grey = grey || isFrameGrey(image.at(x, y));
        if (!grey && missing++ == 0)
            std::cout << "no grey near (" << s.at.x << ", " << s.at.y << ") on the " << s.part
                      << "\n";
    }
    if (checked < 100) {
        std::cout << "only " << checked << " points of the frame lie outside the disc\n";
        ++failures;
    }
    if (missing > 0) {
        std::cout << missing << " of " << checked
                  << " points of the frame outside the disc have no grey within 2 px\n";
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}

int offset(const PixelImage& image)
{
    const FaceSighting face = findFace(image);
    if (!face.found || face.right >= image.rect.width - 1) {
        std::cout << "the disc's right edge is not in view\n";
        return 1;
    }
    std::cout << offsetFromRightEdge(face) << "\n";
    return 0;
}

int view(const PixelImage& image, int argc, char** argv)
{
    View expected = {0, 0};
    for (int i = 0; i + 1 < argc; i += 2)
        expected = dragged(expected, std::atoi(argv[i]), std::atoi(argv[i + 1]));
    return report(showsFrameFrom(image, expected), "view");
}

bool isInk(Rgb c) { return !nearColor(c, {1, 1, 1}, pageTolerance); }

// The pixels of a region that are not the white background: how many, where, their mean.
struct Ink {
    int count = 0;
    int left = 1 << 20, right = -1, top = 1 << 20, bottom = -1;
    double r = 0, g = 0, b = 0;
};

Ink inkOf(const PixelImage& image, PixelRect region)
{
    Ink ink;
    for (int y = region.y; y < region.y + region.height; ++y)
        for (int x = region.x; x < region.x + region.width; ++x) {
            const Rgb c = image.at(x, y);
            if (!isInk(c)) continue;
            ++ink.count;
            ink.left = std::min(ink.left, x);
            ink.right = std::max(ink.right, x);
            ink.top = std::min(ink.top, y);
            ink.bottom = std::max(ink.bottom, y);
            ink.r += c.r;
            ink.g += c.g;
            ink.b += c.b;
        }
    if (ink.count > 0) {
        ink.r /= ink.count;
        ink.g /= ink.count;
        ink.b /= ink.count;
    }
    return ink;
}

bool sameSize(const PixelImage& a, const PixelImage& b)
{
    if (a.rect.width == b.rect.width && a.rect.height == b.rect.height) return true;
    std::cout << "the page shows " << a.rect.width << "x" << a.rect.height
              << ", the desktop window " << b.rect.width << "x" << b.rect.height << "\n";
    return false;
}

// Every tile: its drawing covers as many pixels as on the desktop (within a quarter, and 12
// pixels for the smallest), in the same place (within 3 pixels), in the same mean colour
// (within 0.05); its label's pixels are the desktop's (at most 3 differ).
int gallery(const PixelImage& web, const PixelImage& desktop, int tiles)
{
    if (!sameSize(web, desktop)) return 1;
    const int columns = 8, tileWidth = 110, tileHeight = 100;
    const int rows = (tiles + columns - 1) / columns;
    const int height = web.rect.height;
    int failures = 0;
    for (int i = 0; i < tiles; ++i) {
        const int cx = tileWidth * (i % columns) + tileWidth / 2;
        const int cy = height - (tileHeight * (rows - i / columns) - 40);  // y down
        const PixelRect drawing = {cx - 52, cy - 37, 105, 75};
        const PixelRect label = {cx - 55, cy + 48 - 12, 110, 17};
        const Ink w = inkOf(web, drawing), d = inkOf(desktop, drawing);
        char what[160];
        std::snprintf(what, sizeof what, "tile %d at (%d, %d)", i, cx, cy);
        if (d.count == 0) {
            std::cout << what << ": the desktop draws nothing there\n";
            ++failures;
            continue;
        }
        if (w.count == 0 || std::abs(w.count - d.count) > std::max(12, d.count / 4) ||
            std::abs(w.left - d.left) > 3 || std::abs(w.right - d.right) > 3 ||
            std::abs(w.top - d.top) > 3 || std::abs(w.bottom - d.bottom) > 3 ||
            std::fabs(w.r - d.r) > 0.05 || std::fabs(w.g - d.g) > 0.05 ||
            std::fabs(w.b - d.b) > 0.05) {
            std::printf(
                "%s: page %d pixels in x %d..%d y %d..%d, mean (%.3f, %.3f, %.3f); desktop "
                "%d pixels in x %d..%d y %d..%d, mean (%.3f, %.3f, %.3f)\n",
                what, w.count, w.left, w.right, w.top, w.bottom, w.r, w.g, w.b, d.count, d.left,
                d.right, d.top, d.bottom, d.r, d.g, d.b);
            ++failures;
        }
        int differ = 0, labelInk = 0;
        for (int y = label.y; y < label.y + label.height; ++y)
            for (int x = label.x; x < label.x + label.width; ++x) {
                labelInk += isInk(desktop.at(x, y)) ? 1 : 0;
                differ += isInk(web.at(x, y)) != isInk(desktop.at(x, y)) ? 1 : 0;
            }
        if (labelInk < 20 || differ > 3) {
            std::printf("%s: label of %d pixels on the desktop, %d of them differ on the page\n",
                        what, labelInk, differ);
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}

// Lit intensities: every 5x5 block, every 8 pixels, that lies well inside a drawn mesh on both
// has the desktop's mean colour within 0.03 a channel, and there are at least `least` of them.
int litBlocks(const PixelImage& web, const PixelImage& desktop, int least)
{
    const int w = web.rect.width, h = web.rect.height;
    auto inside = [](const PixelImage& image, int x, int y) {
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx)
                if (!isInk(image.at(x + dx, y + dy))) return false;
        return true;
    };
    auto mean = [](const PixelImage& image, int x, int y) {
        Rgb m = {0, 0, 0};
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const Rgb c = image.at(x + dx, y + dy);
                m.r += c.r / 25;
                m.g += c.g / 25;
                m.b += c.b / 25;
            }
        return m;
    };
    int probes = 0, wrong = 0;
    for (int y = 8; y < h - 8; y += 8)
        for (int x = 8; x < w - 8; x += 8) {
            if (!inside(web, x, y) || !inside(desktop, x, y)) continue;
            ++probes;
            const Rgb a = mean(web, x, y), b = mean(desktop, x, y);
            if (nearColor(a, b, 0.03f)) continue;
            if (wrong++ < 5)
                std::cout << "block at (" << x << ", " << y << "): page " << describe(a)
                          << ", desktop " << describe(b) << "\n";
        }
    if (probes >= least && wrong == 0) return 0;
    std::cout << wrong << " of " << probes << " probed blocks differ by more than 0.03 (at least "
              << least << " probed expected)\n";
    return 1;
}

// The meshes' lit intensities as on the desktop, and the shading differs as it should: a cube's
// face is one colour with face normals and graded with vertex normals.
int meshes(const PixelImage& web, const PixelImage& desktop)
{
    if (!sameSize(web, desktop)) return 1;
    int failures = litBlocks(web, desktop, 200);
    // The front faces of the two cubes, seen left of their nearest vertical edge.
    auto spread = [&web](PixelRect r) {
        float low = 1, high = 0;
        for (int y = r.y; y < r.y + r.height; ++y)
            for (int x = r.x; x < r.x + r.width; ++x) {
                low = std::min(low, web.at(x, y).b);
                high = std::max(high, web.at(x, y).b);
            }
        return high - low;
    };
    const float flat = spread({40, 100, 80, 80}), smooth = spread({280, 100, 80, 80});
    if (flat > 0.02f || smooth < 0.1f) {
        std::printf(
            "the cube's front face spans %.3f in blue with face normals (at most 0.02 "
            "expected) and %.3f with vertex normals (at least 0.1 expected)\n",
            flat, smooth);
        ++failures;
    }
    return failures == 0 ? 0 : 1;
}

// The same picture: of the same size, and every pixel but a few along the edges of shapes (where
// the two rasterisers may round a pixel the other way) within the tolerance of the desktop's.
int same(const PixelImage& web, const PixelImage& desktop)
{
    const int w = web.rect.width, h = web.rect.height;
    if (w != desktop.rect.width || h != desktop.rect.height) {
        std::cout << "the page is " << w << "x" << h << ", the desktop window "
                  << desktop.rect.width << "x" << desktop.rect.height << "\n";
        return 1;
    }
    const std::vector<std::size_t> differing = differingPixels(web, desktop, pageTolerance);
    for (std::size_t k = 0; k < differing.size() && k < 5; ++k) {
        const std::size_t i = differing[k];
        std::cout << "pixel (" << i % static_cast<std::size_t>(w) << ", "
                  << i / static_cast<std::size_t>(w) << "): page " << describe(web.pixels[i])
                  << ", desktop " << describe(desktop.pixels[i]) << "\n";
    }
    const auto wrong = static_cast<int>(differing.size());
    // At most one pixel in 2000 (80 of a 400x400 window): a pixel here and there along an
    // outline, but not an outline a pixel off all round, nor a shape missing or misplaced.
    if (wrong * 2000 > w * h) {
        std::cout << wrong << " of " << w * h << " pixels differ from the desktop's\n";
        return 1;
    }
    return 0;
}

// examples/labels_and_images: its picture drawn at 1:1 (32 x 24 at window (460, 300), y up) has
// the desktop's pixels exactly (within one 8-bit code: blending may round the other way); each
// label, in TrueType or bitmap text, is drawn on the desktop's pixels, each within the pages'
// tolerance (TrueType glyphs are blended over the white, where WebGL and Mesa may round an edge
// pixel's blend apart), none missing nor moved; the rest, the enlarged and tinted pictures and
// the wide curve, as `same` holds a drawing.
int labels(const PixelImage& web, const PixelImage& desktop)
{
    if (!sameSize(web, desktop)) return 1;
    int failures = 0;
    const int height = web.rect.height;
    // Window rectangles (left, bottom, width, height; y up), from the example's layout.
    struct Box {
        const char* what;
        PixelRect window;
        float tolerance;
    };
    const float code = 1.0f / 255 + 1e-6f;
    const Box boxes[] = {
        {"the picture at 1:1", {460, 300, 32, 24}, code},
        {"the title (TrueType, 26 px)", {60, 418, 200, 45}, pageTolerance},
        {"the angles under the plot (TrueType, 16 px)", {40, 55, 410, 28}, pageTolerance},
        {"the values beside it (bitmap, Helvetica 12)", {20, 80, 46, 330}, pageTolerance},
        {"the label in the plot (TrueType, 16 px)", {255, 320, 90, 30}, pageTolerance},
        {"the axis's caption (bitmap, Helvetica 12)", {110, 32, 280, 20}, pageTolerance},
        {"the pictures' caption (bitmap, Helvetica 10)", {455, 332, 120, 16}, pageTolerance},
    };
    for (const Box& box : boxes) {
        const PixelRect r = {box.window.x, height - box.window.y - box.window.height,
                             box.window.width, box.window.height};
        const PixelImage w = crop(web, r), d = crop(desktop, r);
        const std::vector<std::size_t> differing = differingPixels(w, d, box.tolerance);
        const Ink ink = inkOf(desktop, r);
        if (ink.count >= 20 && differing.empty()) continue;
        std::cout << box.what << ": " << ink.count << " pixels of ink on the desktop, "
                  << differing.size() << " of the box's pixels differ on the page";
        if (!differing.empty()) {
            const std::size_t i = differing.front();
            const auto width = static_cast<std::size_t>(r.width);
            std::cout << ", first at (" << r.x + static_cast<int>(i % width) << ", "
                      << r.y + static_cast<int>(i / width) << "): page " << describe(w.pixels[i])
                      << ", desktop " << describe(d.pixels[i]);
        }
        std::cout << "\n";
        ++failures;
    }
    failures += same(web, desktop);
    return failures == 0 ? 0 : 1;
}

// Every pixel is one of the viewer's colours within an 8-bit step: what a recording format that
// keeps colours must show of the viewer's frames, which draw no smoothed edge.
int palette(const PixelImage& image)
{
    const Rgb colours[] = {background, paleYellow, white, black, yellow, grey};
    const float step = 1.0f / 255 + 1e-6f;
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        bool known = false;
        for (const Rgb& c : colours) known = known || nearColor(image.pixels[i], c, step);
        if (!known) {
            std::cout << "pixel (" << i % static_cast<std::size_t>(image.rect.width) << ", "
                      << i / static_cast<std::size_t>(image.rect.width) << ") is "
                      << describe(image.pixels[i]) << ", none of the viewer's colours\n";
            return 1;
        }
    }
    return 0;
}

// The tests' model of the viewer's window, for the page tests to read rather than restate.
int model()
{
    std::cout << "{\"width\": " << windowWidth << ", \"height\": " << windowHeight
              << ", \"title\": \"" << windowTitle << "\"}\n";
    return 0;
}

int usage()
{
    std::cerr << "usage: web_view_check model | faceless|first|offset|palette IMAGE | view IMAGE "
                 "[DX DY]... | gallery WEB DESKTOP TILES | meshes|lit|same|labels WEB DESKTOP\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "model") return model();
    if (argc < 3) return usage();
    const std::string command = argv[1];
    PixelImage image, desktop;
    if (!readPicture(argv[2], image)) return 2;
    if (command == "faceless") return faceless(image);
    if (command == "first") return first(image);
    if (command == "offset") return offset(image);
    if (command == "palette") return palette(image);
    if (command == "view") return view(image, argc - 3, argv + 3);
    if (argc < 4) return usage();
    if (!readPicture(argv[3], desktop)) return 2;
    if (command == "gallery" && argc == 5) return gallery(image, desktop, std::atoi(argv[4]));
    if (command == "meshes") return meshes(image, desktop);
    if (command == "lit") return sameSize(image, desktop) ? litBlocks(image, desktop, 100) : 1;
    if (command == "same") return same(image, desktop);
    if (command == "labels") return labels(image, desktop);
    return usage();
}

// The scan of frame K's feedback (vector_scan.h).
#include "vector_scan.h"

#include "vector_feedback.h"

#include <vector>

using vector_feedback::Mark;
using vector_feedback::MarkedState;
using vector_feedback::Primitive;

// Each primitive of the feedback reaches the first callback with the state marked when it was
// drawn; the marks add nothing further here, so the second callback is empty.
FrameScan scanFrame(const GLfloat* feedback, GLint count)
{
    FrameScan scan;
    vector_feedback::walk(
        feedback, count,
        [&](const Primitive& p) {
            switch (p.token) {
            case GL_BITMAP_TOKEN:
                // Bitmaps drawn while inText is set are glyphs already taken as text, so only the
                // others count.
                if (!p.state.inText) ++scan.pixelRectangles;
                return;
            case GL_DRAW_PIXEL_TOKEN:
            case GL_COPY_PIXEL_TOKEN: ++scan.pixelRectangles; return;
            case GL_POLYGON_TOKEN:
                if (p.state.texture) ++scan.texturedPolygons;
                if (p.state.polygonStipple) scan.polygonStipple = true;
                break;
            case GL_LINE_TOKEN:
            case GL_LINE_RESET_TOKEN:
                if (p.state.lineStipple) scan.lineStipple = true;
                break;
            default: break;
            }
            // Reached only through break or default: pixel tokens return first, so they never make
            // the page sort by depth.
            if (p.state.depthTest) scan.depthTested = true;
        },
        [](Mark, GLfloat, const MarkedState&) {});
    return scan;
}

namespace {

// counted(1, ...) gives "1 textured polygon"; any other n takes the plural.
std::string counted(long n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string leftOut(const FrameScan& scan)
{
    std::vector<std::string> parts;
    if (scan.texturedPolygons > 0)
        parts.push_back(counted(scan.texturedPolygons, "textured polygon", "textured polygons") +
                        " drawn flat");
    if (scan.pixelRectangles > 0)
        parts.push_back(counted(scan.pixelRectangles, "pixel rectangle", "pixel rectangles"));
    if (scan.lineStipple) parts.emplace_back("line stipple");
    if (scan.polygonStipple) parts.emplace_back("polygon stipple");
    if (parts.empty()) return "";
    // Parts keep a fixed order, textures, pixels, line stipple, polygon stipple, joined by commas.
    std::string line = "left out: " + parts[0];
    for (std::size_t i = 1; i < parts.size(); ++i) line += ", " + parts[i];
    return line;
}

// The planar array forms with fuzzed points, colours and counts, through the recorder: a count
// n >= 0 draws one begin/end pair of exactly n vertices, each (x, y) passed on bit for bit at
// z = +0, with the colours where the form sets them; a negative count throws std::bad_alloc
// before any vertex, leaving no array behind. The input arrays are heap blocks of exactly n
// elements, so a read past them is caught.
#include "draw/draw.h"
#include "fuzz_check.h"
#include "robustness/allocation.h"

#include <GL/gl.h>
#include <fuzzer/FuzzedDataProvider.h>

#include <new>
#include <vector>

namespace {

using fuzz::check;

enum Form { polyline, polylineColor, polygon, polygonColor, fill, fillColors, formCount };

Call colorCall(Color c) { return call("glColor3f", {c.r, c.g, c.b}); }

// What the form issues for n >= 0.
std::vector<Call> expectedStream(Form form, const std::vector<Point2>& pts,
                                 const std::vector<Color>& colors, Color c)
{
    std::vector<Call> s;
    if (form == polylineColor || form == polygonColor || form == fill) s.push_back(colorCall(c));
    const GLenum mode = form == polyline || form == polylineColor ? GL_LINE_STRIP
                        : form == polygon || form == polygonColor ? GL_LINE_LOOP
                                                                  : GL_POLYGON;
    s.push_back(call("glBegin", {double(mode)}));
    for (std::size_t i = 0; i < pts.size(); ++i) {
        if (form == fillColors) s.push_back(colorCall(colors[i]));
        s.push_back(call("glVertex3f", {pts[i].x, pts[i].y, 0.0f}));
    }
    s.push_back(call("glEnd"));
    return s;
}

void draw(Form form, const Point2* pts, const Color* colors, int n, Color c)
{
    switch (form) {
    case polyline: drawPolyline2(pts, n); break;
    case polylineColor: drawPolyline2(pts, n, c); break;
    case polygon: drawPolygon2(pts, n); break;
    case polygonColor: drawPolygon2(pts, n, c); break;
    case fill: fillPolygon2(pts, n, c); break;
    case fillColors: fillPolygon2Colors(pts, colors, n); break;
    case formCount: break;
    }
}

Color colorFrom(FuzzedDataProvider& in)
{
    const float r = floatWithBits(in.ConsumeIntegral<std::uint32_t>());
    const float g = floatWithBits(in.ConsumeIntegral<std::uint32_t>());
    const float b = floatWithBits(in.ConsumeIntegral<std::uint32_t>());
    return {r, g, b};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const Form form = static_cast<Form>(in.ConsumeIntegralInRange<int>(0, formCount - 1));
    const int n = in.ConsumeIntegralInRange<int>(-4, 300);
    const Color c = colorFrom(in);
    std::vector<Point2> pts;
    std::vector<Color> colors;
    for (int i = 0; i < n; ++i) {
        const float x = floatWithBits(in.ConsumeIntegral<std::uint32_t>());
        const float y = floatWithBits(in.ConsumeIntegral<std::uint32_t>());
        pts.push_back({x, y});
        colors.push_back(colorFrom(in));
    }

    clearRecording();
    const long arraysBefore = robust::allocationCounts().liveArrays;
    bool threw = false;
    try {
        draw(form, pts.data(), colors.data(), n, c);
    } catch (const std::bad_alloc&) {
        threw = true;
    }
    check(robust::allocationCounts().liveArrays == arraysBefore, "a temporary array was kept");
    if (n < 0) {
        check(threw, "a negative count did not throw std::bad_alloc");
        std::vector<Call> before;
        if (form == polylineColor) before.push_back(colorCall(c));
        fuzz::checkStream(recordedCalls(), before, "negative count");
    } else {
        check(!threw, "a count of zero or more threw");
        fuzz::checkStream(recordedCalls(), expectedStream(form, pts, colors, c), "drawn stream");
    }
    return 0;
}

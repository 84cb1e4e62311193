// The point builders with any floats: every point at z = +0, the given corners where the
// builder promises them, a triangle that keeps or swaps its last two corners as the sign of its
// float cross product says, and ellipse points inside their box whenever the box is finite.
// Each builder writes into a heap array of exactly its size, so ASan sees any overrun.
#include "draw/draw.h"
#include "fuzz_check.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The input of the current run, printed with a failed check.
char inputText[256];

void check(bool ok, const char* what)
{
    if (!ok) std::fprintf(stderr, "input: %s\n", inputText);
    fuzz::check(ok, what);
}

bool samePoint(const Point& p, float x, float y)
{
    return bitsOf(p.x) == bitsOf(x) && bitsOf(p.y) == bitsOf(y) && bitsOf(p.z) == bitsOf(0.0f);
}

void rectangle(float x1, float y1, float x2, float y2)
{
    std::vector<Point> out(4);
    rectanglePoints(x1, y1, x2, y2, out.data());
    check(samePoint(out[0], x1, y1) && samePoint(out[2], x2, y2), "rectangle: given corners moved");
    if (x1 < x2 && y1 > y2) {
        check(samePoint(out[1], x1, y2) && samePoint(out[3], x2, y1),
              "rectangle: upper-left order");
    } else {
        check(samePoint(out[1], x2, y1) && samePoint(out[3], x1, y2), "rectangle: second order");
    }
}

void triangle(float x1, float y1, float x2, float y2, float x3, float y3)
{
    std::vector<Point> out(3);
    trianglePoints(x1, y1, x2, y2, x3, y3, out.data());
    check(samePoint(out[0], x1, y1), "triangle: first corner moved");
    const bool kept = samePoint(out[1], x2, y2) && samePoint(out[2], x3, y3);
    const bool swapped = samePoint(out[1], x3, y3) && samePoint(out[2], x2, y2);
    check(kept || swapped, "triangle: corners are not the given ones");
    // The cross product's z in float, step by step; NaN fails the comparison and swaps.
    const float ux = x2 - x1, uy = y2 - y1, vx = x3 - x1, vy = y3 - y1;
    const float a = ux * vy, b = uy * vx;
    const float cz = a - b;
    if (!(cz >= 0.0f)) {
        check(swapped, "triangle: clockwise or NaN, yet the order was kept");
    } else {
        check(kept, "triangle: counter-clockwise or collinear, yet swapped");
    }
}

void ellipse(float x1, float y1, float x2, float y2, int n)
{
    // Room for exactly n points; for n <= 0 one sentinel that must stay untouched.
    const Point sentinel = {77, 77, 77};
    std::vector<Point> out(n > 0 ? std::size_t(n) : 1u, sentinel);
    ellipsePoints(x1, y1, x2, y2, out.data(), n);
    if (n <= 0) {
        check(bitsOf(out[0].x) == bitsOf(77.0f) && bitsOf(out[0].z) == bitsOf(77.0f),
              "ellipse: wrote a point for n <= 0");
        return;
    }
    for (const Point& p : out) check(bitsOf(p.z) == bitsOf(0.0f), "ellipse: z is not +0");
    const bool finite =
        std::isfinite(x1) && std::isfinite(y1) && std::isfinite(x2) && std::isfinite(y2);
    if (!finite) return;
    // Within the box, allowing the last rounding of the largest coordinate of each axis, or of
    // the least denormal where the box is that small.
    const float xLow = std::min(x1, x2), xHigh = std::max(x1, x2);
    const float yLow = std::min(y1, y2), yHigh = std::max(y1, y2);
    const double xSlack =
        std::max(std::fabs(double(x1)), std::fabs(double(x2))) * 0x1p-22 + 0x1p-149;
    const double ySlack =
        std::max(std::fabs(double(y1)), std::fabs(double(y2))) * 0x1p-22 + 0x1p-149;
    for (const Point& p : out) {
        check(std::isfinite(p.x) && std::isfinite(p.y),
              "ellipse: finite box gave a non-finite point");
        check(p.x >= xLow - xSlack && p.x <= xHigh + xSlack, "ellipse: x outside the box");
        check(p.y >= yLow - ySlack && p.y <= yHigh + ySlack, "ellipse: y outside the box");
    }
    // The first point is the right-hand end of the horizontal axis, at the centre's height.
    check(std::fabs(out[0].x - double(xHigh)) <= xSlack,
          "ellipse: first point is not at the right");
    check(std::fabs(out[0].y - (double(y1) + y2) * 0.5) <= ySlack,
          "ellipse: first point off the axis");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    float c[6];
    for (float& v : c)
        v = floatWithBits(in.ConsumeIntegral<std::uint32_t>());  // any bits: NaN, inf, denormals
    const int n = in.ConsumeIntegralInRange<int>(-8, 512);
    std::snprintf(inputText, sizeof inputText, "%a %a %a %a %a %a, n = %d", c[0], c[1], c[2], c[3],
                  c[4], c[5], n);
    rectangle(c[0], c[1], c[2], c[3]);
    triangle(c[0], c[1], c[2], c[3], c[4], c[5]);
    ellipse(c[0], c[1], c[2], c[3], n);
    return 0;
}

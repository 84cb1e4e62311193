// Point builders of the rectangle, triangle and ellipse: corner order, winding and exact values.
#include "draw/draw.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

namespace {

// Fills the caller's array before a build, so a point or a z that is not written shows up.
const Point sentinel = {77, 77, 77};

// Twice the signed area by the shoelace formula; positive for counter-clockwise, y up.
double signedArea2(const std::vector<Point>& pts)
{
    double sum = 0;
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const Point& a = pts[i];
        const Point& b = pts[(i + 1) % pts.size()];
        sum += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return sum;
}

std::vector<Point> ellipse(float x1, float y1, float x2, float y2, int n)
{
    std::vector<Point> pts(n, sentinel);
    ellipsePoints(x1, y1, x2, y2, pts.data(), n);
    return pts;
}

}  // namespace

// Internal linkage at global scope: found by argument-dependent lookup for the global Point,
// without clashing with other test files.
static bool operator==(const Point& a, const Point& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

static std::ostream& operator<<(std::ostream& out, const Point& p)
{
    out.precision(9);
    return out << '(' << p.x << ", " << p.y << ", " << p.z << ')';
}

TEST(RectanglePoints, CornerOrderByFirstCorner)
{
    const struct {
        const char* what;
        float x1, y1, x2, y2;
        Point expected[4];
    } cases[] = {
        {"upper left, ccw", -1, 1, 1, -1, {{-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}, {1, 1, 0}}},
        {"lower left, ccw", -1, -1, 1, 1, {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}}},
        {"upper right, ccw", 1, 1, -1, -1, {{1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}}},
        {"lower right, cw", 1, -1, -1, 1, {{1, -1, 0}, {-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}}},
        {"equal y, second order", 0, 1, 2, 1, {{0, 1, 0}, {2, 1, 0}, {2, 1, 0}, {0, 1, 0}}},
    };
    for (const auto& c : cases) {
        Point out[4] = {sentinel, sentinel, sentinel, sentinel};
        rectanglePoints(c.x1, c.y1, c.x2, c.y2, out);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], c.expected[i]) << c.what << ", point " << i;
    }
}

TEST(TrianglePoints, CounterClockwiseOrCollinearInGivenOrder)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* what;
        float x1, y1, x2, y2, x3, y3;
        Point expected[3];
    } cases[] = {
        {"ccw kept (c.z = 1)", 0, 0, 1, 0, 0, 1, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
        {"cw swapped (c.z = -1)", 0, 0, 0, 1, 1, 0, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}},
        {"cw swapped, first corner not at origin",
         5,
         5,
         5,
         7,
         8,
         5,
         {{5, 5, 0}, {8, 5, 0}, {5, 7, 0}}},
        {"collinear kept (c.z = 0)", 0, 0, 1, 1, 2, 2, {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}}},
        {"collinear kept (c.z = -0)", 0, 0, 0, 1, 0, -1, {{0, 0, 0}, {0, 1, 0}, {0, -1, 0}}},
        {"coincident kept", 3, 3, 3, 3, 3, 3, {{3, 3, 0}, {3, 3, 0}, {3, 3, 0}}},
        // c.z = inf * 1 - 0 * inf, a NaN: not >= 0, so the corners swap.
        {"NaN cross swapped", 0, 0, inf, 0, inf, 1, {{0, 0, 0}, {inf, 1, 0}, {inf, 0, 0}}},
    };
    for (const auto& c : cases) {
        Point out[3] = {sentinel, sentinel, sentinel};
        trianglePoints(c.x1, c.y1, c.x2, c.y2, c.x3, c.y3, out);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(out[i], c.expected[i]) << c.what << ", point " << i;
    }
}

TEST(TrianglePoints, NaNCoordinateSwapsSecondAndThird)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Point out[3] = {sentinel, sentinel, sentinel};
    trianglePoints(0, 0, nan, 0, 0, 1, out);
    EXPECT_EQ(out[0], (Point{0, 0, 0}));
    EXPECT_EQ(out[1], (Point{0, 1, 0}));
    EXPECT_TRUE(std::isnan(out[2].x)) << "third point " << out[2] << " should be the NaN corner";
    EXPECT_EQ(out[2].y, 0.0f);
    EXPECT_EQ(out[2].z, 0.0f);
}

TEST(EllipsePoints, FourPointsExact)
{
    const std::vector<Point> pts = ellipse(0, 0, 4, 2, 4);
    const Point expected[4] = {{4, 1, 0}, {2, 2, 0}, {0, 1, 0}, {2, 0, 0}};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(pts[i], expected[i]) << "point " << i;
}

// The radii are made non-negative, so every corner order gives the same counter-clockwise ring
// starting at the right-hand end of the horizontal axis.
TEST(EllipsePoints, AnyCornerOrderGivesTheSameCounterClockwisePoints)
{
    const std::vector<Point> reference = ellipse(-200, 200, 200, -200, 100);
    EXPECT_EQ(reference[0], (Point{200, 0, 0}));
    EXPECT_GT(signedArea2(reference), 0.0) << "points run clockwise";

    const struct {
        float x1, y1, x2, y2;
    } others[] = {{200, -200, -200, 200}, {-200, -200, 200, 200}, {200, 200, -200, -200}};
    for (const auto& o : others) {
        const std::vector<Point> pts = ellipse(o.x1, o.y1, o.x2, o.y2, 100);
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ(pts[i], reference[i]) << "box (" << o.x1 << ", " << o.y1 << ") (" << o.x2
                                            << ", " << o.y2 << "), point " << i;
    }
}

// Double-precision centre, radii and angle i * 2pi / n (multiplied first, then divided), double
// cosine and sine, each coordinate rounded to float once. For these boxes, float trigonometry or
// the angle formed as i * (2pi / n) changes some of the points.
TEST(EllipsePoints, DoublePrecisionSamplesRoundedOnce)
{
    const struct {
        float x1, y1, x2, y2;
    } boxes[] = {{-200, 200, 200, -200}, {-120, -40, 120, -150}, {90, 50, 50, -50}};
    for (const auto& b : boxes) {
        const std::vector<Point> pts = ellipse(b.x1, b.y1, b.x2, b.y2, 100);
        const double cx = (static_cast<double>(b.x1) + b.x2) * 0.5;
        const double cy = (static_cast<double>(b.y1) + b.y2) * 0.5;
        const double rx = std::fabs((static_cast<double>(b.x1) - b.x2) * 0.5);
        const double ry = std::fabs((static_cast<double>(b.y1) - b.y2) * 0.5);
        for (int i = 0; i < 100; ++i) {
            const double t = i * 6.283185307179586 / 100;
            const Point expected = {static_cast<float>(std::cos(t) * rx + cx),
                                    static_cast<float>(std::sin(t) * ry + cy), 0};
            EXPECT_EQ(pts[i], expected) << "box (" << b.x1 << ", " << b.y1 << ") (" << b.x2 << ", "
                                        << b.y2 << "), point " << i;
        }
    }
}

TEST(EllipsePoints, CountOfZeroOrLessWritesNothing)
{
    for (int n : {0, -1, INT_MIN}) {
        Point out[4] = {sentinel, sentinel, sentinel, sentinel};
        ellipsePoints(-200, 200, 200, -200, out, n);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], sentinel) << "n = " << n << ", point " << i;
    }
}

// Only the n points asked for are written.
TEST(EllipsePoints, WritesExactlyNPoints)
{
    Point out[6] = {sentinel, sentinel, sentinel, sentinel, sentinel, sentinel};
    ellipsePoints(0, 0, 4, 2, out, 4);
    EXPECT_EQ(out[3], (Point{2, 0, 0}));
    EXPECT_EQ(out[4], sentinel);
    EXPECT_EQ(out[5], sentinel);
}

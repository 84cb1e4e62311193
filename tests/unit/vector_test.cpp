// Points and vectors: exact results, the w rule and the zero-length guard of normalize.
#include "math/vecmath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

// Internal linkage at global scope: found by argument-dependent lookup for the global Vector,
// without clashing with other test files. Zeros compare with their sign.
static bool sameBits(float a, float b) { return a == b && std::signbit(a) == std::signbit(b); }

static bool operator==(const Vector& a, const Vector& b)
{
    return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z) && sameBits(a.w, b.w);
}

static std::ostream& operator<<(std::ostream& out, const Vector& v)
{
    out.precision(9);
    return out << '{' << v.x << ", " << v.y << ", " << v.z << ", " << v.w << '}';
}

TEST(Constructors, MakeVectorAndMakePoint)
{
    EXPECT_EQ(makeVector(2, 3, 4), (Vector{2, 3, 4, 1}));
    const Point p = makePoint(2, 3, 4);
    EXPECT_EQ(p.x, 2.0f);
    EXPECT_EQ(p.y, 3.0f);
    EXPECT_EQ(p.z, 4.0f);
}

// Every operation ignores the operands' w (9 here) and returns w = 1, directions included.
TEST(VectorOperations, ExactResultsWithWOne)
{
    const struct {
        const char* what;
        Vector got;
        Vector expected;
    } cases[] = {
        {"cross x by y", cross({1, 0, 0, 9}, {0, 1, 0, 9}), {0, 0, 1, 1}},
        {"cross", cross({1, 2, 3, 9}, {4, 5, 6, 9}), {-3, 6, -3, 1}},
        {"cross swapped", cross({4, 5, 6, 9}, {1, 2, 3, 9}), {3, -6, 3, 1}},
        {"subtract", subtract({1, 2, 3, 9}, {4, 6, 8, 9}), {-3, -4, -5, 1}},
        {"negate", negate({1, -2, 3, 9}), {-1, 2, -3, 1}},
        {"scale float first", scale(2, Vector{1, 2, 3, 9}), {2, 4, 6, 1}},
        {"scale vector first", scale(Vector{1, 2, 3, 9}, 2), {2, 4, 6, 1}},
        {"subtract with w 0", subtract({1, 1, 1, 0}, {0, 0, 0, 0}), {1, 1, 1, 1}},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(VectorOperations, DotIgnoresW) { EXPECT_EQ(dot({1, 2, 3, 4}, {5, 6, 7, 8}), 38.0f); }

TEST(Normalize, ScalesToUnitLengthAndSetsWOne)
{
    // 3 and 4 times the float reciprocal of 5 are the floats nearest 0.6 and 0.8.
    const float inverse = 1.0f / 5.0f;
    EXPECT_EQ(normalize({3, 4, 0, 7}), (Vector{3 * inverse, 4 * inverse, 0, 1}));
    EXPECT_EQ(normalize({3, 4, 0, 7}), (Vector{0.6f, 0.8f, 0, 1}));
}

TEST(Normalize, ZeroLengthComesBackUnchanged)
{
    const struct {
        const char* what;
        Vector in;
        Vector expected;
    } cases[] = {
        {"zero vector", {0, 0, 0, 5}, {0, 0, 0, 1}},
        {"signed zeros", {-0.0f, 0, -0.0f, 5}, {-0.0f, 0, -0.0f, 1}},
        // 1e-30 squared underflows to 0 in a float sum, so the length is exactly 0.
        {"underflowing square", {1e-30f, 0, 0, 1}, {1e-30f, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        const Vector got = normalize(c.in);
        EXPECT_EQ(got, c.expected) << c.what;
        EXPECT_FALSE(std::isnan(got.x) || std::isnan(got.y) || std::isnan(got.z)) << c.what;
    }
}

// No threshold: a short vector of non-zero length is still scaled to unit length.
TEST(Normalize, ShortVectorIsScaled)
{
    EXPECT_EQ(normalize({1e-10f, 0, 0, 3}), (Vector{1, 0, 0, 1}));
}

// Float sum of x², y², z² in this order, float square root, one reciprocal, three products. This
// operand is chosen so that three divisions, a double-precision sum or a sum in the other order
// each change at least one component.
TEST(Normalize, OneFloatReciprocalOfTheFloatSum)
{
    const float x = 0.1f, y = 0.02f, z = 0.011f;
    float sum = 0.0f;
    sum += x * x;
    sum += y * y;
    sum += z * z;
    const float inverse = 1.0f / std::sqrt(sum);
    EXPECT_EQ(normalize({x, y, z, 0}), (Vector{x * inverse, y * inverse, z * inverse, 1}));
}

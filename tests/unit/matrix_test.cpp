#include "math/vecmath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

Matrix rows(const float (&r)[4][4])
{
    Matrix m{};
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) m.m[i][j] = r[i][j];
    }
    return m;
}

void expectMatrixEq(const Matrix& expected, const Matrix& actual)
{
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(expected.m[i][j], actual.m[i][j]) << "at m[" << i << "][" << j << "]";
        }
    }
}

void expectVectorEq(const Vector& expected, const Vector& actual)
{
    EXPECT_EQ(expected.x, actual.x);
    EXPECT_EQ(expected.y, actual.y);
    EXPECT_EQ(expected.z, actual.z);
    EXPECT_EQ(expected.w, actual.w);
}

// The float nearest pi/2 and its single-precision cosine, about -4.37e-8 rather than 0.
const float halfPi = static_cast<float>(3.14159265358979323846 / 2);
const float cosHalfPi = std::cos(halfPi);

}  // namespace

TEST(Matrix, IdentityIsNeutralOnEitherSide)
{
    const Matrix a = rows({{1.5f, -2.25f, 3e-7f, 4e6f},
                           {-5.125f, 6.0f, 0.1f, -8.0f},
                           {9.75f, -1e-3f, 11.0f, 12.5f},
                           {0.3f, 14.0f, -15.0f, 1e9f}});
    expectMatrixEq(a, multiply(identityMatrix(), a));
    expectMatrixEq(a, multiply(a, identityMatrix()));
}

TEST(Matrix, ProductIsLeftTimesRight)
{
    const Matrix t = translationMatrix(1, 2, 3);
    const Matrix s = scalingMatrix(2, 2, 2);
    // Scale first, then translate.
    expectMatrixEq(rows({{2, 0, 0, 1}, {0, 2, 0, 2}, {0, 0, 2, 3}, {0, 0, 0, 1}}), multiply(t, s));
    // Translate first, then scale: the translation is scaled too.
    expectMatrixEq(rows({{2, 0, 0, 2}, {0, 2, 0, 4}, {0, 0, 2, 6}, {0, 0, 0, 1}}), multiply(s, t));
}

// With terms 1e8, 1, -1e8, 1 only a float sum taken in index order gives 1: the 1 added to 1e8
// is lost, the last one is not. Reverse or pairwise order gives 0, double precision 2.
TEST(Matrix, SumsAreFloatInIndexOrder)
{
    const Matrix a = rows({{1e8f, 1, -1e8f, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});
    const Matrix ones = rows({{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}});
    EXPECT_EQ(1.0f, multiply(a, ones).m[0][0]);
    EXPECT_EQ(1.0f, transform(a, {1, 1, 1, 1}).x);
}

TEST(Matrix, TransformComputesAllFourComponents)
{
    const Matrix counting = rows({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}});
    const struct {
        const char* name;
        Matrix m;
        Vector v;
        Vector expected;
    } cases[] = {
        {"translated point", translationMatrix(10, 20, 30), {1, 2, 3, 1}, {11, 22, 33, 1}},
        {"direction not translated", translationMatrix(10, 20, 30), {1, 2, 3, 0}, {1, 2, 3, 0}},
        {"w from the product, not divided", counting, {1, 2, 3, 4}, {30, 70, 110, 150}},
        {"w survives zero scaling", scalingMatrix(0, 0, 0), {1, 2, 3, 4}, {0, 0, 0, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectVectorEq(c.expected, transform(c.m, c.v));
    }
}

TEST(Matrix, RotationLayoutsAtAGeneralAngle)
{
    const float c = std::cos(0.5f);
    const float s = std::sin(0.5f);
    expectMatrixEq(rows({{1, 0, 0, 0}, {0, c, -s, 0}, {0, s, c, 0}, {0, 0, 0, 1}}),
                   rotationX(0.5f));
    expectMatrixEq(rows({{c, 0, s, 0}, {0, 1, 0, 0}, {-s, 0, c, 0}, {0, 0, 0, 1}}),
                   rotationY(0.5f));
    expectMatrixEq(rows({{c, -s, 0, 0}, {s, c, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}),
                   rotationZ(0.5f));
}

TEST(Matrix, QuarterTurnsAreRightHandedWithFloatCosine)
{
    // x to y, y to z, z to x; the vanishing component is the float cosine, not 0.
    expectVectorEq({cosHalfPi, 1, 0, 1}, transform(rotationZ(halfPi), {1, 0, 0, 1}));
    expectVectorEq({0, cosHalfPi, 1, 1}, transform(rotationX(halfPi), {0, 1, 0, 1}));
    expectVectorEq({1, 0, cosHalfPi, 1}, transform(rotationY(halfPi), {0, 0, 1, 1}));
}

TEST(Matrix, ZeroRotationIsIdentityWithNegativeZeroSine)
{
    const struct {
        const char* name;
        Matrix (*rotation)(float);
        int row, column;  // where -s sits
    } cases[] = {{"x", rotationX, 1, 2}, {"y", rotationY, 2, 0}, {"z", rotationZ, 0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Matrix r = c.rotation(0.0f);
        expectMatrixEq(identityMatrix(), r);
        EXPECT_TRUE(std::signbit(r.m[c.row][c.column]));
        EXPECT_FALSE(std::signbit(r.m[c.column][c.row]));  // +s, mirrored across the diagonal
    }
}

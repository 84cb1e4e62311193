// NaN, infinities and the extremes of float through drawing, shapes, vectors, matrices and the
// camera: nothing is validated, so each value comes out as IEEE arithmetic gives it. Degenerate
// shapes give the degenerate points their corners make.
#include "robust.h"

#include "math/vecmath.h"

#include <GL/glut.h>

#include <cfloat>
#include <vector>

using namespace expect;
using namespace robust;

namespace {

struct Special {
    const char* name;
    float value;
};

// Values that arithmetic on the way to OpenGL could alter: NaNs with sign and payload,
// infinities, the largest and least floats, and a negative zero.
const Special specials[] = {
    {"NaN", qNaN},
    {"-NaN", -qNaN},
    {"NaN with payload", floatWithBits(0x7fc12345u)},
    {"+infinity", infinity},
    {"-infinity", -infinity},
    {"FLT_MAX", FLT_MAX},
    {"-FLT_MAX", -FLT_MAX},
    {"least denormal", FLT_TRUE_MIN},
    {"-0", -0.0f},
};

class Values : public RobustTest {};

TEST_F(Values, SpecialFloatsReachGlBitForBit)
{
    for (const Special& s : specials) {
        SCOPED_TRACE(s.name);
        const float v = s.value;
        const Point pts[2] = {{v, 1, -v}, {2, v, 3}};
        const Point2 pts2[2] = {{v, -v}, {0.5f, v}};
        const Color colors[2] = {{v, 0, 1}, {0.25f, v, -v}};
        const Vector normals[2] = {{v, 0, 0, 1}, {0, -v, v, v}};
        clearRecording();
        setColor(v, 0.5f, -v);
        setColor(makeColor(-v, v, 0));
        drawPoint(v, -v, 0);
        drawLine(v, 1, 2, 3, -v, 4);
        drawPolyline(pts, 2);
        fillPolygonColors(pts, colors, 2);
        fillPolygonNormal(pts, 2, normals[1]);
        fillPolygonNormals(pts, normals, 2);
        drawLine2(v, -v, 1, 2, colors[1]);
        drawPolygon2(pts2, 2);
        EXPECT_PRED_FORMAT2(
            sameBits, recordedCalls(),
            cat({{color(v, 0.5f, -v), color(-v, v, 0)},
                 primitive(GL_POINTS, {{v, -v, 0}}),
                 line(v, 1, 2, 3, -v, 4),
                 primitive(GL_LINE_STRIP, {pts[0], pts[1]}),
                 {begin(GL_POLYGON), color(colors[0]), vertex(pts[0]), color(colors[1]),
                  vertex(pts[1]), end()},
                 {begin(GL_POLYGON), normal(0, -v, v), vertex(pts[0]), vertex(pts[1]), end()},
                 {begin(GL_POLYGON), normal(v, 0, 0), vertex(pts[0]), normal(0, -v, v),
                  vertex(pts[1]), end()},
                 {color(colors[1])},
                 line(v, -v, 0, 1, 2, 0),
                 primitive(GL_LINE_LOOP, {{v, -v, 0}, {0.5f, v, 0}})}));
    }
}

// Every comparison with NaN is false: the rectangle takes its second order, the triangle swaps
// its last two corners.
TEST_F(Values, NaNCornersTakeTheFallbackOrders)
{
    Point r[4];
    rectanglePoints(qNaN, 1, 1, -1, r);
    EXPECT_PRED_FORMAT2(sameBits, primitive(GL_POINTS, {r[0], r[1], r[2], r[3]}),
                        primitive(GL_POINTS, {{qNaN, 1, 0}, {1, 1, 0}, {1, -1, 0}, {qNaN, -1, 0}}));

    const struct {
        const char* name;
        float c[6];
        bool swapped;
    } triangles[] = {
        {"NaN x1", {qNaN, 0, 1, 0, 0, 1}, true},
        {"NaN y1", {0, qNaN, 1, 0, 0, 1}, true},
        {"NaN x2", {0, 0, qNaN, 0, 0, 1}, true},
        {"NaN y2", {0, 0, 1, qNaN, 0, 1}, true},
        {"NaN x3", {0, 0, 1, 0, qNaN, 1}, true},
        {"NaN y3", {0, 0, 1, 0, 0, qNaN}, true},
        {"c.z = +infinity", {0, 0, infinity, 0, 0, 1}, false},
        {"c.z = -infinity", {0, 0, 0, 1, infinity, 0}, true},
        {"c.z = infinity - infinity", {0, 0, infinity, infinity, 1, 1}, true},
        {"collinear", {0, 0, 1, 1, 2, 2}, false},
        {"one point three times", {3, 4, 3, 4, 3, 4}, false},
    };
    for (const auto& t : triangles) {
        Point out[3];
        trianglePoints(t.c[0], t.c[1], t.c[2], t.c[3], t.c[4], t.c[5], out);
        const Point p1{t.c[0], t.c[1], 0}, p2{t.c[2], t.c[3], 0}, p3{t.c[4], t.c[5], 0};
        EXPECT_PRED_FORMAT2(sameBits, primitive(GL_POINTS, {out[0], out[1], out[2]}),
                            primitive(GL_POINTS, t.swapped ? std::vector<Point>{p1, p3, p2}
                                                           : std::vector<Point>{p1, p2, p3}))
            << t.name;
    }
}

// A NaN in one axis of the box spoils only that coordinate of every point.
TEST_F(Values, NaNInTheEllipseBoxStaysInItsAxis)
{
    std::vector<Point> spoilt(100), plain(100);
    ellipsePoints(qNaN, -3, 4, 5, spoilt.data(), 100);
    ellipsePoints(0, -3, 4, 5, plain.data(), 100);
    for (int i = 0; i < 100; ++i) {
        EXPECT_TRUE(std::isnan(spoilt[i].x)) << "point " << i << " x = " << spoilt[i].x;
        EXPECT_EQ(spoilt[i].y, plain[i].y) << "point " << i;
        EXPECT_EQ(bitsOf(spoilt[i].z), bitsOf(0.0f)) << "point " << i;
    }
}

// The ellipse works in double precision, so the widest box of floats neither overflows nor
// leaves the box.
TEST_F(Values, TheWidestEllipseBoxStaysFiniteAndInside)
{
    std::vector<Point> pts(100);
    ellipsePoints(-FLT_MAX, FLT_MAX, FLT_MAX, -FLT_MAX, pts.data(), 100);
    EXPECT_EQ(pts[0].x, FLT_MAX);
    EXPECT_EQ(pts[0].y, 0.0f);
    for (int i = 0; i < 100; ++i) {
        EXPECT_TRUE(std::isfinite(pts[i].x) && std::isfinite(pts[i].y))
            << "point " << i << " (" << pts[i].x << ", " << pts[i].y << ")";
        EXPECT_LE(std::fabs(pts[i].x), FLT_MAX) << "point " << i;
        EXPECT_LE(std::fabs(pts[i].y), FLT_MAX) << "point " << i;
    }
}

TEST_F(Values, DegenerateShapesRepeatTheirCorners)
{
    Point r[4];
    rectanglePoints(2, 3, 2, 3, r);  // zero size: the second order, one point four times
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(r[k].x, 2.0f) << "corner " << k;
        EXPECT_EQ(r[k].y, 3.0f) << "corner " << k;
        EXPECT_EQ(bitsOf(r[k].z), bitsOf(0.0f)) << "corner " << k;
    }

    // Zero width: every point on the line x = 5, spread over the height; zero size: the centre.
    std::vector<Point> line(100), dot(100);
    ellipsePoints(5, -2, 5, 2, line.data(), 100);
    ellipsePoints(-7, 9, -7, 9, dot.data(), 100);
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(line[i].x, 5.0f) << "point " << i;
        EXPECT_LE(std::fabs(line[i].y), 2.0f) << "point " << i;
        EXPECT_EQ(dot[i].x, -7.0f) << "point " << i;
        EXPECT_EQ(dot[i].y, 9.0f) << "point " << i;
    }
    EXPECT_EQ(line[25].y, 2.0f) << "a quarter of the way round is the top of the box";
}

// The rotation's cosine and sine become NaN for NaN or infinite angles; the rest of the matrix
// stays that of the identity, and the axis of rotation keeps its coordinate under transform.
TEST_F(Values, NonFiniteRotationsGiveNaNOnlyInTheirPlane)
{
    const struct {
        const char* name;
        Matrix (*rotation)(float);
        int a, b;  // the rows and columns that hold the cosine and sine
    } rotations[] = {{"rotationX", rotationX, 1, 2},
                     {"rotationY", rotationY, 0, 2},
                     {"rotationZ", rotationZ, 0, 1}};
    for (const auto& r : rotations)
        for (float angle : {qNaN, infinity, -infinity}) {
            const Matrix m = r.rotation(angle);
            const Matrix id = identityMatrix();
            for (int i = 0; i < 4; ++i)
                for (int j = 0; j < 4; ++j) {
                    const bool inPlane = (i == r.a || i == r.b) && (j == r.a || j == r.b);
                    if (inPlane) {
                        EXPECT_TRUE(std::isnan(m.m[i][j])) << r.name << "(" << angle << ") m[" << i
                                                           << "][" << j << "] = " << m.m[i][j];
                    } else {
                        EXPECT_EQ(m.m[i][j], id.m[i][j])
                            << r.name << "(" << angle << ") m[" << i << "][" << j << "]";
                    }
                }
            const Vector v = transform(m, {1, 2, 3, 1});
            const float out[4] = {v.x, v.y, v.z, v.w};
            const float in[4] = {1, 2, 3, 1};
            for (int i = 0; i < 4; ++i) {
                if (i == r.a || i == r.b) {
                    EXPECT_TRUE(std::isnan(out[i]))
                        << r.name << "(" << angle << ") component " << i;
                } else {
                    EXPECT_EQ(out[i], in[i]) << r.name << "(" << angle << ") component " << i;
                }
            }
        }
}

// 0 times infinity is NaN: an identity product spreads an infinite element down its column.
TEST_F(Values, AnInfiniteElementTurnsItsColumnToNaNInAnIdentityProduct)
{
    Matrix m = translationMatrix(1, 2, 3);
    m.m[0][3] = infinity;
    const Matrix p = multiply(identityMatrix(), m);
    EXPECT_EQ(p.m[0][3], infinity);
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(std::isnan(p.m[i][3])) << "m[" << i << "][3] = " << p.m[i][3];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_EQ(p.m[i][j], m.m[i][j]) << "m[" << i << "][" << j << "]";
}

// The sum of squares is a float: it overflows to infinity, whose reciprocal is 0.
TEST_F(Values, NormalizeOfExtremeVectors)
{
    const struct {
        const char* name;
        Vector in, out;
    } cases[] = {
        {"NaN", {qNaN, 1, 0, 0}, {qNaN, qNaN, qNaN, 1}},
        {"+infinity", {infinity, 0, 0, 0}, {qNaN, 0, 0, 1}},
        {"overflowing square", {FLT_MAX, 0, 0, 0}, {0, 0, 0, 1}},
    };
    for (const auto& c : cases) {
        const Vector v = normalize(c.in);
        const float got[4] = {v.x, v.y, v.z, v.w};
        const float want[4] = {c.out.x, c.out.y, c.out.z, c.out.w};
        for (int i = 0; i < 4; ++i) {
            if (std::isnan(want[i])) {
                EXPECT_TRUE(std::isnan(got[i])) << c.name << " component " << i << " = " << got[i];
            } else {
                EXPECT_EQ(got[i], want[i]) << c.name << " component " << i;
            }
        }
    }
}

// A NaN committed angle is not caught by the limits: it reaches the eye, and the frame is drawn.
TEST_F(Values, NaNAnglesReachTheEyeWithoutHarm)
{
    baseAzimuth = qNaN;
    onDisplay();
    const Stream look = recordedCalls("gluLookAt");
    ASSERT_EQ(look.size(), 1u);
    EXPECT_TRUE(std::isnan(azimuth));
    EXPECT_TRUE(std::isnan(look[0].args[0])) << look[0];
    EXPECT_EQ(look[0].args[1], 0.0) << look[0];
    EXPECT_TRUE(std::isnan(look[0].args[2])) << look[0];
    EXPECT_EQ(recordedCalls("glutSwapBuffers").size(), 1u);

    // A drag from a NaN base stays NaN, past the limits.
    onMouse(GLUT_LEFT_BUTTON, GLUT_DOWN, 320, 239 + 100);
    onMotion(320, 239 - 100000);
    EXPECT_TRUE(std::isnan(azimuth));
    EXPECT_EQ(elevation, -1.4137167f);
}

}  // namespace

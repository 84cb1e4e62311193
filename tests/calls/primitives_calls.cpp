// Colours and primitives: the exact GL calls of each operation.
#include "expect.h"

#include <climits>
#include <functional>

using namespace expect;

namespace {

// PrimitiveCalls adds nothing to CallStreamTest; each test begins with an empty recording.
class PrimitiveCalls : public CallStreamTest {};

// Values that a double-precision or reordered path would not reproduce exactly.
const Point tri[3] = {{0.1f, -2.5f, 3.0f}, {1e-3f, 7.25f, -0.3f}, {-4.0f, 0.7f, 1e5f}};
// Components of 1.5 and -0.25 lie outside 0 to 1 and must be passed on unclamped.
const Color paint[3] = {{0.2f, 0.4f, 0.6f}, {1.5f, -0.25f, 0.0f}, {0.3f, 0.3f, 0.9f}};

// makeColor only builds the value; each setColor form then gives exactly one colour call, and both
// calls are the same.
TEST_F(PrimitiveCalls, BothSetColorFormsAndMakeColorIssueOneIdenticalColorCall)
{
    const Color c = makeColor(0.8f, 0.8f, 0.5f);
    EXPECT_EQ(recordedCalls(), Stream{}) << "makeColor must not touch GL";
    setColor(0.8f, 0.8f, 0.5f);
    setColor(c);
    EXPECT_EQ(recordedCalls(), (Stream{color(0.8f, 0.8f, 0.5f), color(0.8f, 0.8f, 0.5f)}));
}

// A point is a GL_POINTS pair around its single vertex.
TEST_F(PrimitiveCalls, DrawPointIsOneVertexInsideAPointsPair)
{
    drawPoint(0.1f, -2.5f, 3.0f);
    EXPECT_EQ(recordedCalls(), (Stream{begin(GL_POINTS), vertex(0.1f, -2.5f, 3.0f), end()}));
}

// The two six-argument forms give the same GL_LINES pair, with the coordinates in argument order.
TEST_F(PrimitiveCalls, DrawLineAndDrawLineSegmentIssueTheSameLinesPair)
{
    const struct {
        const char* name;
        void (*draw)(float, float, float, float, float, float);
    } forms[] = {{"drawLine", drawLine}, {"drawLineSegment", drawLineSegment}};
    for (const auto& form : forms) {
        clearRecording();
        form.draw(1, 2, 3, 4, 5, 6);
        EXPECT_EQ(recordedCalls(),
                  (Stream{begin(GL_LINES), vertex(1, 2, 3), vertex(4, 5, 6), end()}))
            << form.name;
    }
}

// The same points give a line strip for drawPolyline and a line loop for drawPolygon, in index
// order.
TEST_F(PrimitiveCalls, PolylineAndPolygonDrawThePointsInOrder)
{
    drawPolyline(tri, 3);
    EXPECT_EQ(recordedCalls(), primitive(GL_LINE_STRIP, {tri[0], tri[1], tri[2]}));
    clearRecording();
    drawPolygon(tri, 3);
    EXPECT_EQ(recordedCalls(), primitive(GL_LINE_LOOP, {tri[0], tri[1], tri[2]}));
}

// A single point is not dropped: the strip pair still holds its vertex.
TEST_F(PrimitiveCalls, PolylineOfOnePointStillIssuesThePairWithItsVertex)
{
    drawPolyline(tri, 1);
    EXPECT_EQ(recordedCalls(), (Stream{begin(GL_LINE_STRIP), vertex(tri[0]), end()}));
}

// The colour is set once, before the begin, and is not repeated at each vertex.
TEST_F(PrimitiveCalls, FillPolygonSetsItsColourBeforeBegin)
{
    fillPolygon(tri, 3, paint[1]);
    EXPECT_EQ(recordedCalls(),
              cat({{color(paint[1])}, primitive(GL_POLYGON, {tri[0], tri[1], tri[2]})}));
}

// With no points, the colour is still set before an empty pair.
TEST_F(PrimitiveCalls, FillPolygonOfNoPointsSetsTheColourThenAnEmptyPair)
{
    fillPolygon(tri, 0, paint[0]);
    EXPECT_EQ(recordedCalls(), (Stream{color(paint[0]), begin(GL_POLYGON), end()}));
}

// Inside the pair, colour i comes just before vertex i.
TEST_F(PrimitiveCalls, FillPolygonColorsSetsEachColourJustBeforeItsVertex)
{
    fillPolygonColors(tri, paint, 3);
    EXPECT_EQ(recordedCalls(),
              (Stream{begin(GL_POLYGON), color(paint[0]), vertex(tri[0]), color(paint[1]),
                      vertex(tri[1]), color(paint[2]), vertex(tri[2]), end()}));
}

// The normal (0, 0, 2, 0) comes out as normal(0, 0, 2), once, after the begin: w is dropped and
// the length of 2 is kept, not scaled to 1.
TEST_F(PrimitiveCalls, FillPolygonNormalGivesTheNormalOnceAfterBeginWithoutWAndUnscaled)
{
    fillPolygonNormal(tri, 3, Vector{0, 0, 2, 0});
    EXPECT_EQ(recordedCalls(), (Stream{begin(GL_POLYGON), normal(0, 0, 2), vertex(tri[0]),
                                       vertex(tri[1]), vertex(tri[2]), end()}));
}

// Each normal loses its w and keeps its length, so (0.3, -4, 0.1, 7) gives normal(0.3, -4, 0.1),
// placed just before its vertex.
TEST_F(PrimitiveCalls, FillPolygonNormalsGivesEachNormalJustBeforeItsVertex)
{
    const Vector normals[3] = {{0, 0, 2, 0}, {0.3f, -4, 0.1f, 7}, {-1, 0, 0, 1}};
    fillPolygonNormals(tri, normals, 3);
    EXPECT_EQ(recordedCalls(),
              (Stream{begin(GL_POLYGON), normal(0, 0, 2), vertex(tri[0]), normal(0.3f, -4, 0.1f),
                      vertex(tri[1]), normal(-1, 0, 0), vertex(tri[2]), end()}));
}

// A count below zero draws as zero: the pair with nothing between, and only the colour or the
// face normal that the form issues whatever the count.
TEST_F(PrimitiveCalls, NegativeCountsGiveAnEmptyPair)
{
    // The face normal form issues this normal even with no vertices, which gives normal(0, 1, 0);
    // fillPolygonNormals issues normals only per vertex, so its stream is just the pair.
    const Vector up{0, 1, 0, 1};
    const struct {
        const char* name;
        std::function<void(int)> draw;
        Stream expected;
    } forms[] = {
        {"drawPolyline", [](int n) { drawPolyline(tri, n); }, {begin(GL_LINE_STRIP), end()}},
        {"drawPolygon", [](int n) { drawPolygon(tri, n); }, {begin(GL_LINE_LOOP), end()}},
        {"fillPolygon",
         [](int n) { fillPolygon(tri, n, paint[2]); },
         {color(paint[2]), begin(GL_POLYGON), end()}},
        {"fillPolygonColors",
         [](int n) { fillPolygonColors(tri, paint, n); },
         {begin(GL_POLYGON), end()}},
        {"fillPolygonNormal",
         [&](int n) { fillPolygonNormal(tri, n, up); },
         {begin(GL_POLYGON), normal(0, 1, 0), end()}},
        {"fillPolygonNormals",
         [&](int n) { fillPolygonNormals(tri, &up, n); },
         {begin(GL_POLYGON), end()}},
    };
    // Both -1 and INT_MIN must give the same stream as a count of zero.
    for (const auto& form : forms)
        for (int n : {-1, INT_MIN}) {
            clearRecording();
            form.draw(n);
            EXPECT_EQ(recordedCalls(), form.expected) << form.name << " with n = " << n;
        }
}

}  // namespace

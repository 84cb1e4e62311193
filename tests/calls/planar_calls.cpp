// Planar forms: the points lifted to z = 0 and handed to the matching primitive.
#include "expect.h"

#include <cstddef>
#include <functional>
#include <vector>

using namespace expect;

namespace {

// PlanarCalls adds nothing to CallStreamTest; each test begins with an empty recording.
class PlanarCalls : public CallStreamTest {};

const Color teal{0.0f, 0.6f, 0.7f};

// Each two-dimensional line form turns (x1, y1, x2, y2) into one GL_LINES pair whose two vertices
// have z = 0.
TEST_F(PlanarCalls, BothLineFormsDrawOneSegmentAtZeroZ)
{
    const struct {
        const char* name;
        void (*draw)(float, float, float, float);
    } forms[] = {{"drawLine2", drawLine2}, {"drawLineSegment2", drawLineSegment2}};
    for (const auto& form : forms) {
        clearRecording();
        form.draw(1, 2, 3, 4);
        EXPECT_EQ(recordedCalls(),
                  (Stream{begin(GL_LINES), vertex(1, 2, 0), vertex(3, 4, 0), end()}))
            << form.name;
    }
}

// The colour call comes before the begin, outside the pair, with the segment at z = 0 after it.
TEST_F(PlanarCalls, LineWithColorSetsTheColourBeforeThePair)
{
    drawLine2(-120, -95, 120, -95, makeColor(0, 0, 0));
    EXPECT_EQ(recordedCalls(), cat({{color(0, 0, 0)}, line(-120, -95, 0, 120, -95, 0)}));
}

// Each array form lifts its points to z = 0 in order and hands them to a line strip, line loop or
// polygon; the forms that take a colour issue it before the begin.
TEST_F(PlanarCalls, ArrayFormsDrawThePointsInOrderAtZeroZ)
{
    const Point2 pts[3] = {{0, 0}, {1, 0}, {0, 1}};
    const std::vector<Point> lifted = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const struct {
        const char* name;
        std::function<void()> draw;
        Stream expected;
    } forms[] = {
        {"drawPolyline2", [&] { drawPolyline2(pts, 3); }, primitive(GL_LINE_STRIP, lifted)},
        {"drawPolyline2 with Color", [&] { drawPolyline2(pts, 3, teal); },
         cat({{color(teal)}, primitive(GL_LINE_STRIP, lifted)})},
        {"drawPolygon2", [&] { drawPolygon2(pts, 3); }, primitive(GL_LINE_LOOP, lifted)},
        {"drawPolygon2 with Color", [&] { drawPolygon2(pts, 3, teal); },
         cat({{color(teal)}, primitive(GL_LINE_LOOP, lifted)})},
        {"fillPolygon2", [&] { fillPolygon2(pts, 3, teal); },
         cat({{color(teal)}, primitive(GL_POLYGON, lifted)})},
    };
    for (const auto& form : forms) {
        clearRecording();
        form.draw();
        EXPECT_EQ(recordedCalls(), form.expected) << form.name;
    }
}

// A count of zero still gives the begin and end, and the colour too where the form takes one; the
// point (9, 9) would show up as a vertex if any form read it.
TEST_F(PlanarCalls, EmptyArraysGiveAnEmptyPairAndTheColourStillSet)
{
    const Point2 unused{9, 9};
    const struct {
        const char* name;
        std::function<void()> draw;
        Stream expected;
    } forms[] = {
        {"drawPolyline2", [&] { drawPolyline2(&unused, 0); }, {begin(GL_LINE_STRIP), end()}},
        {"drawPolyline2 with Color",
         [&] { drawPolyline2(&unused, 0, teal); },
         {color(teal), begin(GL_LINE_STRIP), end()}},
        {"drawPolygon2", [&] { drawPolygon2(&unused, 0); }, {begin(GL_LINE_LOOP), end()}},
        {"drawPolygon2 with Color",
         [&] { drawPolygon2(&unused, 0, teal); },
         {color(teal), begin(GL_LINE_LOOP), end()}},
        {"fillPolygon2",
         [&] { fillPolygon2(&unused, 0, teal); },
         {color(teal), begin(GL_POLYGON), end()}},
        {"fillPolygon2Colors",
         [&] { fillPolygon2Colors(&unused, &teal, 0); },
         {begin(GL_POLYGON), end()}},
    };
    for (const auto& form : forms) {
        clearRecording();
        form.draw();
        EXPECT_EQ(recordedCalls(), form.expected) << form.name;
    }
}

// The colours and fractional coordinates must reach the calls unchanged, and the planar form must
// issue exactly the calls the three-dimensional form does with z = 0.
TEST_F(PlanarCalls, FillPolygon2ColorsMatchesFillPolygonColorsAtZeroZ)
{
    const Point2 flat[3] = {{0.1f, -2.5f}, {7.25f, 1e-3f}, {-4.0f, 0.7f}};
    const Point raised[3] = {{0.1f, -2.5f, 0}, {7.25f, 1e-3f, 0}, {-4.0f, 0.7f, 0}};
    const Color colors[3] = {{1, 0, 0}, {0.3f, 0.6f, 0.9f}, {0, 0, 1}};
    fillPolygonColors(raised, colors, 3);
    const Stream viaPrimitive = recordedCalls();
    // Without this check, two empty streams would also compare equal.
    ASSERT_EQ(viaPrimitive.size(), 8u) << "a begin, three colour and vertex pairs, an end";
    clearRecording();
    fillPolygon2Colors(flat, colors, 3);
    EXPECT_EQ(recordedCalls(), viaPrimitive);
}

}  // namespace

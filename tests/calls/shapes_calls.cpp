// Rectangles, triangles and ellipses: which primitive each draw operation issues, with which
// points, and where its colour goes.
#include "expect.h"

#include <cstddef>
#include <functional>
#include <iterator>
#include <vector>

using namespace expect;

namespace {

class ShapeCalls : public CallStreamTest {};

struct Form {
    const char* name;
    std::function<void()> draw;
    Stream expected;
};

void expectStreams(const Form* forms, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        clearRecording();
        forms[i].draw();
        EXPECT_EQ(recordedCalls(), forms[i].expected) << forms[i].name;
    }
}

const Color orange{1.0f, 0.55f, 0.1f};

TEST_F(ShapeCalls, RectanglesDrawTheirFourCornersInBuildOrder)
{
    // From the upper-left corner: (x1, y1), (x1, y2), (x2, y2), (x2, y1).
    const std::vector<Point> corners = {
        {-1.5f, 2, 0}, {-1.5f, -0.25f, 0}, {3, -0.25f, 0}, {3, 2, 0}};
    const Form forms[] = {
        {"drawRectangle", [] { drawRectangle(-1.5f, 2, 3, -0.25f); },
         primitive(GL_LINE_LOOP, corners)},
        {"drawRectangle with Color", [] { drawRectangle(-1.5f, 2, 3, -0.25f, orange); },
         cat({{color(orange)}, primitive(GL_LINE_LOOP, corners)})},
        {"fillRectangle", [] { fillRectangle(-1.5f, 2, 3, -0.25f, orange); },
         cat({{color(orange)}, primitive(GL_POLYGON, corners)})},
    };
    expectStreams(forms, std::size(forms));
}

TEST_F(ShapeCalls, TrianglesDrawTheirCornersCounterClockwise)
{
    // Given clockwise, so the second and third corners swap places.
    const std::vector<Point> corners = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const Form forms[] = {
        {"drawTriangle", [] { drawTriangle(0, 0, 0, 1, 1, 0); }, primitive(GL_LINE_LOOP, corners)},
        {"drawTriangle with Color", [] { drawTriangle(0, 0, 0, 1, 1, 0, orange); },
         cat({{color(orange)}, primitive(GL_LINE_LOOP, corners)})},
        {"fillTriangle", [] { fillTriangle(0, 0, 0, 1, 1, 0, orange); },
         cat({{color(orange)}, primitive(GL_POLYGON, corners)})},
    };
    expectStreams(forms, std::size(forms));
}

TEST_F(ShapeCalls, EllipsesDrawTheHundredBuiltPointsInOnePrimitive)
{
    // Corners given upper right first, as the scene's right pupil is.
    const Stream loop = ellipse(GL_LINE_LOOP, 90, 50, 50, -50);
    ASSERT_EQ(loop.size(), 102u) << "a begin, 100 vertices and an end";
    const Form forms[] = {
        {"drawEllipse", [] { drawEllipse(90, 50, 50, -50); }, loop},
        {"drawEllipse with Color", [] { drawEllipse(90, 50, 50, -50, orange); },
         cat({{color(orange)}, loop})},
        {"fillEllipse", [] { fillEllipse(90, 50, 50, -50, orange); },
         cat({{color(orange)}, ellipse(GL_POLYGON, 90, 50, 50, -50)})},
    };
    expectStreams(forms, std::size(forms));
}

}  // namespace

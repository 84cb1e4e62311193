// Expected call streams built from literal values, and a fixture that starts every test from a
// clean recording and the program's start-up state.
#pragma once

#include "recorder.h"

#include "app/app.h"
#include "core/core.h"
#include "draw/draw.h"
#include "scene/scene.h"
#include "support/viewer_model.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace expect {

using Stream = std::vector<Call>;

inline Call begin(GLenum mode) { return call("glBegin", {double(mode)}); }
inline Call end() { return call("glEnd"); }
inline Call vertex(float x, float y, float z) { return call("glVertex3f", {x, y, z}); }
inline Call vertex(Point p) { return vertex(p.x, p.y, p.z); }
inline Call color(float r, float g, float b) { return call("glColor3f", {r, g, b}); }
inline Call color(Color c) { return color(c.r, c.g, c.b); }
inline Call normal(float x, float y, float z) { return call("glNormal3f", {x, y, z}); }

// The streams one after another.
inline Stream cat(std::initializer_list<Stream> parts)
{
    Stream all;
    for (const Stream& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// One begin/end pair with a vertex for each point.
inline Stream primitive(GLenum mode, const std::vector<Point>& pts)
{
    Stream s{begin(mode)};
    for (const Point& p : pts) s.push_back(vertex(p));
    s.push_back(end());
    return s;
}

inline Stream line(float x1, float y1, float z1, float x2, float y2, float z2)
{
    return primitive(GL_LINES, {{x1, y1, z1}, {x2, y2, z2}});
}

// The 100-point ellipse of the box, as the shapes draw it: the points come from ellipsePoints, so
// a test of a shape checks what is done with them, not the cosines again.
inline Stream ellipse(GLenum mode, float x1, float y1, float x2, float y2)
{
    std::vector<Point> pts(viewerModel::ellipsePoints);
    ellipsePoints(x1, y1, x2, y2, pts.data(), viewerModel::ellipsePoints);
    return primitive(mode, pts);
}

// drawFrame(kind) for kinds 1 and 2, grey first.
inline Stream frame(int kind)
{
    const Call grey = color(0.5f, 0.5f, 0.5f);
    if (kind == 1)
        return cat({{grey},
                    primitive(GL_LINE_STRIP, {{-220, 0, 0},
                                              {220, 0, 0},
                                              {210, 5, 0},
                                              {210, 0, 0},
                                              {0, 0, 0},
                                              {0, -220, 0},
                                              {0, 220, 0},
                                              {0, 210, 5},
                                              {0, 210, 0},
                                              {0, 0, 0},
                                              {0, 0, -220},
                                              {0, 0, 0}}),
                    // X at (220, 0, 0)
                    line(220, 0, 0, 230, 12, 0),
                    line(220, 12, 0, 230, 0, 0),
                    // Y at (0, 220, 0)
                    line(5, 220, 0, 5, 227, 0),
                    line(0, 232, 0, 5, 227, 0),
                    line(10, 232, 0, 5, 227, 0)});
    return cat({{grey},
                primitive(GL_LINE_STRIP, {{0, 0, 0}, {0, 0, 220}, {5, 0, 210}, {0, 0, 210}}),
                // Z at (-14, 0, 220)
                line(-14, 12, 220, -4, 12, 220),
                line(-4, 12, 220, -14, 0, 220),
                line(-14, 0, 220, -4, 0, 220)});
}

// drawScene drawn at the given offset: the translation, then the face in drawing order.
inline Stream scene(float offset)
{
    struct Shape {
        bool filled;
        float x1, y1, x2, y2;
        Color c;
    };
    const Color black{0, 0, 0}, white{1, 1, 1};
    const Shape face[] = {
        {true, -200, 200, 200, -200, {0.8f, 0.8f, 0.5f}},
        {false, -200, 200, 200, -200, black},
        {true, -100, 130, -10, -100, white},
        {false, -100, 130, -10, -100, black},
        {true, -70, 50, -30, -50, black},
        {true, 30, 130, 120, -100, white},
        {false, 30, 130, 120, -100, black},
        {true, 90, 50, 50, -50, black},
        {true, -120, -40, 120, -150, {1, 1, 0}},
        {false, -120, -40, 120, -150, black},
    };
    Stream s{call("glTranslatef", {offset, 0, 0})};
    for (const Shape& shape : face) {
        s.push_back(color(shape.c));
        const Stream outline = ellipse(shape.filled ? GL_POLYGON : GL_LINE_LOOP, shape.x1, shape.y1,
                                       shape.x2, shape.y2);
        s.insert(s.end(), outline.begin(), outline.end());
    }
    s.push_back(color(black));
    const Stream mouth = line(-120, -95, 0, 120, -95, 0);
    s.insert(s.end(), mouth.begin(), mouth.end());
    return s;
}

// The start of every frame: the clear and the camera, looking at the origin from the eye.
inline Stream frameHead(double ex, double ey, double ez)
{
    return {call("glClear", {double(GL_COLOR_BUFFER_BIT)}),
            call("glMatrixMode", {double(GL_PROJECTION)}),
            call("glLoadIdentity"),
            call("gluPerspective", {viewerModel::fieldOfViewY, viewerModel::aspect,
                                    viewerModel::nearPlane, viewerModel::farPlane}),
            call("glMatrixMode", {double(GL_MODELVIEW)}),
            call("glEnable", {double(GL_NORMALIZE)}),
            call("glLoadIdentity"),
            call("gluLookAt", {ex, ey, ez, 0, 0, 0, 0, 1, 0})};
}

// One whole frame with the face at the given offset, seen from the eye.
inline Stream display(float offset, double ex = 0, double ey = 0,
                      double ez = viewerModel::cameraDistance)
{
    return cat({frameHead(ex, ey, ez),
                frame(1),
                {call("glPushMatrix")},
                scene(offset),
                {call("glPopMatrix")},
                frame(2),
                {call("glutSwapBuffers")}});
}

// The calls from index `from` on, `count` of them at most.
inline Stream slice(const Stream& s, std::size_t from, std::size_t count)
{
    from = std::min(from, s.size());
    return Stream(s.begin() + std::ptrdiff_t(from),
                  s.begin() + std::ptrdiff_t(std::min(s.size(), from + count)));
}

// For streams too long to print whole: names the first call that differs and shows a few calls
// round it on both sides. Use with EXPECT_PRED_FORMAT2(expect::sameStream, actual, expected).
inline ::testing::AssertionResult sameStream(const char* actualText, const char* expectedText,
                                             const Stream& actual, const Stream& expected)
{
    if (actual == expected) return ::testing::AssertionSuccess();
    std::size_t i = 0;
    while (i < actual.size() && i < expected.size() && actual[i] == expected[i]) ++i;
    std::ostringstream out;
    out << actualText << " (" << actual.size() << " calls) differs from " << expectedText << " ("
        << expected.size() << " calls) first at call #" << i << ".\n";
    const std::size_t from = i < 3 ? 0 : i - 3;
    auto show = [&](const char* title, const Stream& s) {
        out << title << ":\n";
        for (std::size_t k = from; k < std::min(s.size(), i + 4); ++k)
            out << (k == i ? "  > #" : "    #") << k << " " << s[k] << "\n";
        if (i >= s.size()) out << "  > #" << i << " (end of stream)\n";
    };
    show("actual", actual);
    show("expected", expected);
    return ::testing::AssertionFailure() << out.str();
}

// Every test starts with an empty recording and the globals as the program starts with them.
class CallStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetViewer();
        clearRecording();
    }
};

}  // namespace expect

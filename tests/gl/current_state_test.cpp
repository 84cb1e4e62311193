// The colour and normal that the drawing operations leave current in a real GL context.
#include "app/app.h"
#include "draw/draw.h"
#include "scene/scene.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

namespace {

// Set before every case, so that "left current" cannot pass by coincidence.
const float presetColor[4] = {0.1f, 0.2f, 0.3f, 1.0f};
// Neither the preset colour nor this normal is drawn by any case, so a reading equal to them means
// the drawing left that part of the state alone.
const float presetNormal[3] = {0.3f, 0.4f, 0.5f};

const Point triangle[3] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
// The third colour is what fillPolygonColors must leave current: that of the last vertex issued.
const Color vertexColors[3] = {{1, 0, 0}, {0, 1, 0}, {0.25f, 0.5f, 0.75f}};
// The last normal has length 3, and the expected current normal (0, 0, 3) shows that it reaches GL
// without rescaling.
const Vector vertexNormals[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 3, 1}};

// One drawing call and the exact colour and normal it must leave current; the colour's alpha is 1
// in every case.
struct StateCase {
    std::string name;
    std::function<void()> draw;
    float color[4];   // expected GL_CURRENT_COLOR
    float normal[3];  // expected GL_CURRENT_NORMAL
};

void PrintTo(const StateCase& c, std::ostream* out) { *out << c.name; }

// The empty cases pass a count of 0 and still expect their colour or normal to be current, so the
// draw must set it before any vertex.
const StateCase stateCases[] = {
    {"fillPolygon",
     [] { fillPolygon(triangle, 3, makeColor(0.25f, 0.5f, 0.75f)); },
     {0.25f, 0.5f, 0.75f, 1},
     {0.3f, 0.4f, 0.5f}},
    {"fillPolygonEmpty",
     [] { fillPolygon(triangle, 0, makeColor(0.75f, 0.5f, 0.25f)); },
     {0.75f, 0.5f, 0.25f, 1},
     {0.3f, 0.4f, 0.5f}},
    {"fillPolygonColorsLastVertex",
     [] { fillPolygonColors(triangle, vertexColors, 3); },
     {0.25f, 0.5f, 0.75f, 1},
     {0.3f, 0.4f, 0.5f}},
    {"drawTriangleColor",
     [] { drawTriangle(0, 0, 10, 0, 0, 10, makeColor(0.8f, 0.8f, 0.5f)); },
     {0.8f, 0.8f, 0.5f, 1},
     {0.3f, 0.4f, 0.5f}},
    {"drawEllipseColor",
     [] { drawEllipse(-10, 10, 10, -10, makeColor(0, 0.5f, 1)); },
     {0, 0.5f, 1, 1},
     {0.3f, 0.4f, 0.5f}},
    {"fillPolygonNormalUnscaled",
     [] {
         // A normal of length 2 with a fourth component of 0 must show as (0, 0, 2): neither
         // normalised nor affected by that component.
         fillPolygonNormal(triangle, 3, Vector{0, 0, 2, 0});
     },
     {0.1f, 0.2f, 0.3f, 1},
     {0, 0, 2}},
    {"fillPolygonNormalEmpty",
     [] {
         fillPolygonNormal(triangle, 0, Vector{0, -4, 0, 1});
     },
     {0.1f, 0.2f, 0.3f, 1},
     {0, -4, 0}},
    {"fillPolygonNormalsLastNormal",
     [] { fillPolygonNormals(triangle, vertexNormals, 3); },
     {0.1f, 0.2f, 0.3f, 1},
     {0, 0, 3}},
    {"drawFrameKind1Grey", [] { drawFrame(1); }, {0.5f, 0.5f, 0.5f, 1}, {0.3f, 0.4f, 0.5f}},
    {"drawFrameKind2Grey", [] { drawFrame(2); }, {0.5f, 0.5f, 0.5f, 1}, {0.3f, 0.4f, 0.5f}},
    {"drawFrameOtherKindGrey", [] { drawFrame(3); }, {0.5f, 0.5f, 0.5f, 1}, {0.3f, 0.4f, 0.5f}},
    {"drawSceneBlack",
     [] {
         // drawScene moves the model-view, so the pair keeps that change out of the following
         // cases.
         glPushMatrix();
         drawScene();
         glPopMatrix();
     },
     {0, 0, 0, 1},
     {0.3f, 0.4f, 0.5f}},
    // Fixed-function GL keeps the current colour unclamped; clamping comes only at rasterisation.
    {"makeColorUnclamped",
     [] { setColor(makeColor(2, -1, 0.5f)); },
     {2, -1, 0.5f, 1},
     {0.3f, 0.4f, 0.5f}},
};

class CurrentState : public ::testing::TestWithParam<StateCase> {
protected:
    void SetUp() override
    {
        resetViewer();
        // glGetError reports one flag per call, so it is drained until none is left; the later
        // ASSERT then sees only errors from the drawing and the reads.
        while (glGetError() != GL_NO_ERROR) {
        }
        // GL_NORMALIZE is on in every frame; it must not touch the current normal.
        glEnable(GL_NORMALIZE);
        glColor4fv(presetColor);
        glNormal3fv(presetNormal);
    }
};

TEST_P(CurrentState, LeftAfterDrawing)
{
    const StateCase& c = GetParam();
    c.draw();

    // The -9 entries fail the comparison if a query fills nothing.
    float color[4] = {-9, -9, -9, -9};
    float normal[3] = {-9, -9, -9};
    glGetFloatv(GL_CURRENT_COLOR, color);
    glGetFloatv(GL_CURRENT_NORMAL, normal);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Exact comparison holds because each expected value is the same float the case passes in,
    // with no arithmetic in between.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(color[i], c.color[i]) << "GL_CURRENT_COLOR[" << i << "]";
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(normal[i], c.normal[i]) << "GL_CURRENT_NORMAL[" << i << "]";
}

INSTANTIATE_TEST_SUITE_P(Drawing, CurrentState, ::testing::ValuesIn(stateCases),
                         [](const ::testing::TestParamInfo<StateCase>& info) {
                             return info.param.name;
                         });

}  // namespace

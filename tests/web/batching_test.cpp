// The web layer's batches, built for the desktop against the recorder: the draws the emulation
// is handed (one indexed draw a run, read back through the client-side arrays), where a run is
// drawn, the window pixels of wide lines and large points, and the reset of the layer's state.
// The pixels in the browser are the page tests' (pages.test.js).
#include "web/web.h"

#include "web/layer_state.h"

#include "recorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

const int viewportSize = 100;

class Batching : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The layer as GL starts; the matrices are the identity (the recorder's answer), so a
        // vertex is given in normalised device coordinates.
        resetQueried();
        setQueriedValues(GL_VIEWPORT, {0, 0, viewportSize, viewportSize});
        webReset();
        clearRecording();
    }
};

// A window pixel's x or y in normalised device coordinates.
float ndc(float pixel) { return pixel * 2 / viewportSize - 1; }

void triangle(float x)
{
    glBegin(GL_TRIANGLES);
    glVertex2f(x, 0);
    glVertex2f(x + 0.1f, 0);
    glVertex2f(x, 0.1f);
    glEnd();
}

// The x of every vertex drawn.
std::vector<float> xs(const DrawnArrays& drawn)
{
    std::vector<float> out;
    for (std::size_t i = 0; i < drawn.positions.size(); i += 4) out.push_back(drawn.positions[i]);
    return out;
}

std::vector<unsigned> modes()
{
    std::vector<unsigned> out;
    for (const DrawnArrays& d : recordedArrays()) out.push_back(d.mode);
    return out;
}

// The index of the first recorded call named `name`, or -1.
int indexOf(const std::string& name)
{
    const std::vector<Call>& calls = recordedCalls();
    for (std::size_t i = 0; i < calls.size(); ++i)
        if (calls[i].name == name) return static_cast<int>(i);
    return -1;
}

TEST_F(Batching, ConsecutiveBlocksOfOneKindAreOneDrawInTheirOrder)
{
    glColor3f(1, 0, 0);
    glBegin(GL_POLYGON);
    for (float x : {0.0f, 1.0f, 2.0f, 3.0f}) glVertex2f(x, 0);
    glEnd();
    glColor3f(0, 0, 1);
    glBegin(GL_TRIANGLES);
    for (float x : {10.0f, 11.0f, 12.0f}) glVertex2f(x, 0);
    glEnd();
    EXPECT_TRUE(recordedArrays().empty()) << "drawn before the run ended";
    webFlush();

    ASSERT_EQ(recordedArrays().size(), 1u);
    const DrawnArrays& drawn = recordedArrays()[0];
    EXPECT_EQ(drawn.mode, unsigned(GL_TRIANGLES));
    EXPECT_EQ(xs(drawn), (std::vector<float>{0, 1, 2, 0, 2, 3, 10, 11, 12}));
    std::vector<unsigned char> colours;
    for (int i = 0; i < 6; ++i) colours.insert(colours.end(), {255, 0, 0, 255});
    for (int i = 0; i < 3; ++i) colours.insert(colours.end(), {0, 0, 255, 255});
    EXPECT_EQ(drawn.colours, colours);
    // Each vertex once: the polygon's 4 and the triangle's 3, named by 9 indices.
    EXPECT_EQ(recordedCalls("glDrawRangeElements"),
              (std::vector<Call>{
                  call("glDrawRangeElements", {GL_TRIANGLES, 0, 6, 9, GL_UNSIGNED_SHORT})}));
    // The draw leaves the arrays as GL's defaults have them.
    EXPECT_EQ(recordedCalls("glDisableClientState").size(), 2u);
}

TEST_F(Batching, AFillThenItsOutlineThenAFillOverItAreDrawnInThatOrder)
{
    triangle(0);
    glBegin(GL_LINE_LOOP);
    for (float x : {1.0f, 2.0f, 3.0f}) glVertex2f(x, 0);
    glEnd();
    glBegin(GL_POINTS);
    glVertex2f(4, 0);
    glEnd();
    triangle(5);
    webFlush();

    EXPECT_EQ(modes(), (std::vector<unsigned>{GL_TRIANGLES, GL_LINES, GL_POINTS, GL_TRIANGLES}));
    ASSERT_EQ(recordedArrays().size(), 4u);
    EXPECT_EQ(xs(recordedArrays()[1]), (std::vector<float>{1, 2, 2, 3, 3, 1}));
    EXPECT_EQ(xs(recordedArrays()[3]), (std::vector<float>{5, 5.1f, 5}));
}

// Each form as the run's primitives: vertex i lies at x = i; a last incomplete primitive is
// dropped, and strips keep their winding.
TEST_F(Batching, EveryFormBecomesItsPrimitivesOfOneKind)
{
    struct Case {
        GLenum mode;
        int vertices;
        unsigned drawn;
        std::vector<float> order;
    };
    const Case cases[] = {
        {GL_TRIANGLES, 7, GL_TRIANGLES, {0, 1, 2, 3, 4, 5}},
        {GL_TRIANGLE_STRIP, 5, GL_TRIANGLES, {0, 1, 2, 2, 1, 3, 2, 3, 4}},
        {GL_TRIANGLE_FAN, 5, GL_TRIANGLES, {0, 1, 2, 0, 2, 3, 0, 3, 4}},
        {GL_POLYGON, 4, GL_TRIANGLES, {0, 1, 2, 0, 2, 3}},
        {GL_QUADS, 9, GL_TRIANGLES, {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7}},
        {GL_QUAD_STRIP, 7, GL_TRIANGLES, {0, 1, 2, 2, 1, 3, 2, 3, 4, 4, 3, 5}},
        {GL_LINES, 5, GL_LINES, {0, 1, 2, 3}},
        {GL_LINE_STRIP, 4, GL_LINES, {0, 1, 1, 2, 2, 3}},
        {GL_LINE_LOOP, 3, GL_LINES, {0, 1, 1, 2, 2, 0}},
        {GL_POINTS, 3, GL_POINTS, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + ", " + std::to_string(c.vertices) +
                     " vertices");
        clearRecording();
        glBegin(c.mode);
        for (int i = 0; i < c.vertices; ++i) glVertex2f(static_cast<float>(i), 0);
        glEnd();
        webFlush();
        ASSERT_EQ(recordedArrays().size(), 1u);
        EXPECT_EQ(recordedArrays()[0].mode, c.drawn);
        EXPECT_EQ(xs(recordedArrays()[0]), c.order);
    }
    for (GLenum mode : {GL_POLYGON, GL_TRIANGLES, GL_LINES}) {
        clearRecording();
        glBegin(mode);
        glVertex2f(0, 0);
        glEnd();
        webFlush();
        EXPECT_TRUE(recordedArrays().empty()) << "one vertex of mode " << mode << " drew";
    }
}

// Every call that changes what a later primitive sees, or shows what was drawn, draws the run
// before it goes to GL; the next primitive starts a run of its own.
TEST_F(Batching, StateChangesAndReadsDrawTheRunFirst)
{
    struct Case {
        const char* what;
        const char* recorded;  // the GL call it reaches, or null for lighting's own state
        std::function<void()> call;
    };
    GLubyte pixel[4];
    GLfloat matrix[16];
    const Case cases[] = {
        {"glClear", "glClear", [] { glClear(GL_COLOR_BUFFER_BIT); }},
        {"glViewport", "glViewport", [] { glViewport(0, 0, 50, 50); }},
        {"glMatrixMode", "glMatrixMode", [] { glMatrixMode(GL_PROJECTION); }},
        {"glLoadIdentity", "glLoadIdentity", [] { glLoadIdentity(); }},
        {"glPushMatrix", "glPushMatrix", [] { glPushMatrix(); }},
        {"glPopMatrix", "glPopMatrix", [] { glPopMatrix(); }},
        {"glTranslatef", "glTranslatef", [] { glTranslatef(1, 0, 0); }},
        {"glRotatef", "glRotatef", [] { glRotatef(90, 0, 0, 1); }},
        {"glScalef", "glScalef", [] { glScalef(2, 2, 2); }},
        {"glOrtho", "glOrtho", [] { glOrtho(0, 1, 0, 1, -1, 1); }},
        {"gluPerspective", "glMultMatrixd", [] { gluPerspective(60, 1, 1, 10); }},
        {"gluLookAt", "glMultMatrixd", [] { gluLookAt(0, 0, 5, 0, 0, 0, 0, 1, 0); }},
        {"glEnable", "glEnable", [] { glEnable(GL_DEPTH_TEST); }},
        {"glDisable", "glDisable", [] { glDisable(GL_DEPTH_TEST); }},
        {"glEnable(GL_LIGHTING)", nullptr, [] { glEnable(GL_LIGHTING); }},
        {"glDisable(GL_LIGHTING)", nullptr, [] { glDisable(GL_LIGHTING); }},
        {"glEnable(GL_TEXTURE_2D)", "glEnable", [] { glEnable(GL_TEXTURE_2D); }},
        {"glBindTexture", "glBindTexture", [] { glBindTexture(GL_TEXTURE_2D, 3); }},
        {"glTexParameteri", "glTexParameteri",
         [] { glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST); }},
        {"glLineWidth", "glLineWidth", [] { glLineWidth(1); }},
        {"glPointSize", "glPointSize", [] { glPointSize(1); }},
        {"glRasterPos2f", "glGetFloatv", [] { glRasterPos2f(0, 0); }},
        {"glFinish", "glFinish", [] { glFinish(); }},
        {"glFlush", "glFlush", [] { glFlush(); }},
        {"glReadPixels", "glReadPixels",
         [&pixel] { glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel); }},
        {"glGetFloatv", "glGetFloatv", [&matrix] { glGetFloatv(GL_MODELVIEW_MATRIX, matrix); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearRecording();
        triangle(0);
        c.call();
        ASSERT_EQ(recordedArrays().size(), 1u) << "the run was not drawn";
        if (c.recorded != nullptr) {
            EXPECT_LT(indexOf("glDrawRangeElements"), indexOf(c.recorded));
        }
        triangle(1);
        webFlush();
        ASSERT_EQ(recordedArrays().size(), 2u);
        EXPECT_EQ(xs(recordedArrays()[1])[0], 1);
    }
}

// A unit square at x, its corners given texture coordinates (s0, 0) to (s0 + 1, 1).
void texturedQuad(float x, float s0)
{
    glBegin(GL_QUADS);
    glTexCoord2f(s0, 0);
    glVertex2f(x, 0);
    glTexCoord2f(s0 + 1, 0);
    glVertex2f(x + 1, 0);
    glTexCoord2fv(std::vector<float>{s0 + 1, 1}.data());
    glVertex2f(x + 1, 1);
    glTexCoord2d(s0, 1);
    glVertex2f(x, 1);
    glEnd();
}

// With GL_TEXTURE_2D on, a run hands each vertex's texture coordinate to the emulation; a run
// holds one texture, as binding another draws it first.
TEST_F(Batching, TexturedRunsCarryTheirCoordinatesAndATextureEach)
{
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 1);
    texturedQuad(0, 0);
    texturedQuad(2, 5);
    glBindTexture(GL_TEXTURE_2D, 2);
    // The coordinate given last holds for the vertices after it, block after block.
    glBegin(GL_TRIANGLES);
    glVertex2f(4, 0);
    glVertex2f(5, 0);
    glVertex2f(4, 1);
    glEnd();
    webFlush();

    ASSERT_EQ(recordedArrays().size(), 2u);
    EXPECT_EQ(recordedArrays()[0].texCoords,
              (std::vector<float>{0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1,  // the first quad
                                  5, 0, 6, 0, 6, 1, 5, 0, 6, 1, 5, 1}));
    EXPECT_EQ(recordedArrays()[1].texCoords, (std::vector<float>{5, 1, 5, 1, 5, 1}));
    // Draw, bind, draw: the second texture is bound between the runs.
    std::vector<std::string> order;
    for (const Call& c : recordedCalls())
        if (c.name == "glDrawRangeElements" || c.name == "glBindTexture") order.push_back(c.name);
    EXPECT_EQ(order, (std::vector<std::string>{"glBindTexture", "glDrawRangeElements",
                                               "glBindTexture", "glDrawRangeElements"}));
    EXPECT_EQ(recordedCalls("glTexCoordPointer"),
              (std::vector<Call>(
                  2, call("glTexCoordPointer", {2, GL_FLOAT, double(sizeof(WebVertex))}))));
    // Each draw leaves the texture coordinate array off again, as GL's defaults have it.
    EXPECT_EQ(recordedCalls("glDisableClientState").size(), 6u);
    EXPECT_EQ(recordedCalls("glEnableClientState").size(), 6u);
}

TEST_F(Batching, UntexturedAndWindowPlacedRunsHaveNoCoordinates)
{
    // Texturing off, as GL starts and after it was on.
    texturedQuad(0, 0);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_2D);
    texturedQuad(2, 0);
    webFlush();
    ASSERT_EQ(recordedArrays().size(), 2u);
    EXPECT_TRUE(recordedArrays()[0].texCoords.empty());
    EXPECT_TRUE(recordedArrays()[1].texCoords.empty());
    EXPECT_TRUE(recordedCalls("glTexCoordPointer").empty());

    // Bitmap text with texturing on is drawn untextured: texturing is off for its draw alone.
    glEnable(GL_TEXTURE_2D);
    clearRecording();
    glRasterPos2f(0, 0);
    glutBitmapCharacter(GLUT_BITMAP_HELVETICA_10, 'I');
    webFlush();
    ASSERT_EQ(recordedArrays().size(), 1u);
    EXPECT_TRUE(recordedArrays()[0].texCoords.empty());
    const int draw = indexOf("glDrawRangeElements");
    const std::vector<Call>& calls = recordedCalls();
    ASSERT_GT(draw, 0);
    bool offBefore = false, onAfter = false;
    for (int i = 0; i < draw; ++i)
        offBefore = offBefore || calls[i] == call("glDisable", {GL_TEXTURE_2D});
    for (std::size_t i = std::size_t(draw); i < calls.size(); ++i)
        onAfter = onAfter || calls[i] == call("glEnable", {GL_TEXTURE_2D});
    EXPECT_TRUE(offBefore);
    EXPECT_TRUE(onAfter);
}

// GL 1.1's GL_CLAMP, which WebGL refuses, wraps as GL_CLAMP_TO_EDGE; the rest goes as given.
TEST_F(Batching, ClampWrapsAsClampToEdge)
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    EXPECT_EQ(recordedCalls("glTexParameteri"),
              (std::vector<Call>{
                  call("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE}),
                  call("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT}),
                  call("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST})}));
}

TEST_F(Batching, AFullRunIsDrawnAndTheNextStarts)
{
    // A run indexes at most 65536 vertices, in 16 bits.
    glBegin(GL_POINTS);
    for (int i = 0; i < 70000; ++i) glVertex2f(static_cast<float>(i), 0);
    glEnd();
    webFlush();
    ASSERT_EQ(recordedArrays().size(), 2u);
    EXPECT_EQ(recordedArrays()[0].positions.size() / 4, 65536u);
    EXPECT_EQ(recordedArrays()[1].positions.size() / 4, 70000u - 65536u);
    EXPECT_EQ(xs(recordedArrays()[1])[0], 65536);
}

// Colours as the desktop's GL stores them in 8 bits: clamped and rounded.
TEST_F(Batching, ColoursAreRoundedToBytes)
{
    glBegin(GL_POINTS);
    glColor4f(0.5f, 0.2f, -1, 2);
    glVertex2f(0, 0);
    glColor4ub(1, 2, 3, 4);
    glVertex2f(0, 0);
    glColor3d(0.998, 0.002, 1.0 / 255);
    glVertex2f(0, 0);
    glEnd();
    webFlush();
    ASSERT_EQ(recordedArrays().size(), 1u);
    EXPECT_EQ(recordedArrays()[0].colours,
              (std::vector<unsigned char>{128, 51, 0, 255, 1, 2, 3, 4, 254, 1, 1, 255}));
    // The emulation's own current colour follows, once a flush comes.
    EXPECT_EQ(recordedCalls("glColor4f").size(), 1u);
}

// Lit on the CPU, with a normal given once ahead of the vertices (which the emulation drops):
// the scene's ambient 0.2 and light 0's white diffuse from +z, on the colour (0.5, 0.25, 0).
TEST_F(Batching, LitVerticesTakeTheNormalCurrentWhenGiven)
{
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glColor3f(0.5f, 0.25f, 0);
    glBegin(GL_POINTS);
    glNormal3f(0, 0, 1);  // facing the light: 0.2 c + c
    glVertex2f(0, 0);
    glVertex2f(1, 0);
    glNormal3f(0, 0, -1);  // facing away: 0.2 c
    glVertex2f(2, 0);
    glEnd();
    webFlush();
    ASSERT_EQ(recordedArrays().size(), 1u);
    EXPECT_EQ(recordedArrays()[0].colours,
              (std::vector<unsigned char>{153, 77, 0, 255, 153, 77, 0, 255, 26, 13, 0, 255}));
    EXPECT_EQ(glIsEnabled(GL_LIGHTING), GL_TRUE);
    EXPECT_TRUE(recordedCalls("glEnable").empty()) << "lighting reached the emulation";
}

// The corners of the window-placed triangles of one draw, in window pixels (x, y).
std::vector<std::vector<float>> windowCorners(const DrawnArrays& drawn)
{
    std::vector<std::vector<float>> out;
    for (std::size_t i = 0; i < drawn.positions.size(); i += 4)
        out.push_back({(drawn.positions[i] + 1) * viewportSize / 2,
                       (drawn.positions[i + 1] + 1) * viewportSize / 2});
    return out;
}

void expectCorners(const std::vector<std::vector<float>>& quad)
{
    ASSERT_EQ(recordedArrays().size(), 1u);
    EXPECT_EQ(recordedArrays()[0].mode, unsigned(GL_TRIANGLES));
    const std::vector<std::vector<float>> corners = windowCorners(recordedArrays()[0]);
    ASSERT_EQ(corners.size(), 6u);
    const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(corners[i][0], quad[order[i]][0], 1e-4) << "corner " << i;
        EXPECT_NEAR(corners[i][1], quad[order[i]][1], 1e-4) << "corner " << i;
    }
}

// Drawn with the identity for both matrices, put back after the draw alone.
void expectDrawnInWindowPixels()
{
    const std::vector<Call>& calls = recordedCalls();
    // From the query of the matrix mode, which is put back.
    const auto from =
        std::find(calls.begin(), calls.end(), call("glGetIntegerv", {GL_MATRIX_MODE}));
    ASSERT_GE(calls.end() - from, 18);
    const std::vector<Call> drawn(from + 1, from + 18);
    const double stride = sizeof(WebVertex);
    EXPECT_EQ(drawn, (std::vector<Call>{
                         call("glMatrixMode", {GL_PROJECTION}),
                         call("glPushMatrix"),
                         call("glLoadIdentity"),
                         call("glMatrixMode", {GL_MODELVIEW}),
                         call("glPushMatrix"),
                         call("glLoadIdentity"),
                         call("glEnableClientState", {GL_VERTEX_ARRAY}),
                         call("glEnableClientState", {GL_COLOR_ARRAY}),
                         call("glVertexPointer", {4, GL_FLOAT, stride}),
                         call("glColorPointer", {4, GL_UNSIGNED_BYTE, stride}),
                         call("glDrawRangeElements", {GL_TRIANGLES, 0, 3, 6, GL_UNSIGNED_SHORT}),
                         call("glDisableClientState", {GL_COLOR_ARRAY}),
                         call("glDisableClientState", {GL_VERTEX_ARRAY}),
                         call("glPopMatrix"),
                         call("glMatrixMode", {GL_PROJECTION}),
                         call("glPopMatrix"),
                         call("glMatrixMode", {GL_MODELVIEW}),
                     }));
}

// What a drawing meets of the layer's state when it sets none of it: the switches, a vertex
// given outside a block, a line and a point (their widths and the current colour), a character
// at the raster position, and a point lit by each light alone (the current normal, the scene's
// ambient, the light's colours and, once its diffuse is white, its position), on GL's default
// material. Every call and draw it makes is kept.
struct Seen {
    std::vector<GLboolean> enabled;
    std::vector<std::vector<unsigned char>> lit;  // by light: its own colours, then white
    std::vector<Call> calls;
    std::vector<DrawnArrays> arrays;
};

Seen seeTheState()
{
    clearRecording();
    Seen seen;
    for (GLenum cap : {GLenum(GL_LIGHTING), GLenum(GL_COLOR_MATERIAL), GLenum(GL_NORMALIZE)})
        seen.enabled.push_back(glIsEnabled(cap));
    for (int i = 0; i < 8; ++i) seen.enabled.push_back(glIsEnabled(GL_LIGHT0 + i));
    glVertex2f(0.5f, 0.5f);
    glEnd();
    glBegin(GL_LINES);
    glVertex2f(0, 0);
    glVertex2f(0.5f, 0.25f);
    glEnd();
    glBegin(GL_POINTS);
    glVertex2f(0.25f, 0.5f);
    glEnd();
    glutBitmapCharacter(GLUT_BITMAP_HELVETICA_10, 'I');
    glEnable(GL_LIGHTING);
    const GLfloat white[4] = {1, 1, 1, 1};
    for (int i = 0; i < 8; ++i) {
        const GLenum light = GL_LIGHT0 + i;
        glEnable(light);
        std::vector<unsigned char> colours;
        for (int pass = 0; pass < 2; ++pass) {
            if (pass == 1) glLightfv(light, GL_DIFFUSE, white);
            glBegin(GL_POINTS);
            glVertex2f(0.5f, 0);
            glEnd();
            webFlush();
            const std::vector<unsigned char>& drawn = recordedArrays().back().colours;
            colours.insert(colours.end(), drawn.begin(), drawn.end());
        }
        seen.lit.push_back(colours);
        glDisable(light);
    }
    webFlush();
    seen.calls = recordedCalls();
    seen.arrays = recordedArrays();
    return seen;
}

TEST_F(Batching, TheResetPutsBackWhatADrawingChanged)
{
    const Seen fresh = seeTheState();
    // GL's defaults: nothing on; each light from +z, light 0 white and the others dark, so that
    // the default material shows 0.2 * 0.2 of the scene's ambient and 0.8 of a white diffuse.
    EXPECT_EQ(fresh.enabled, std::vector<GLboolean>(11, GL_FALSE));
    const std::vector<unsigned char> dark = {10, 10, 10, 255}, full = {214, 214, 214, 255};
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE("light " + std::to_string(i));
        std::vector<unsigned char> expected = i == 0 ? full : dark;
        expected.insert(expected.end(), full.begin(), full.end());
        EXPECT_EQ(fresh.lit[i], expected);
    }
    // The character at (0, 0) on the near plane, in white: 'I' is a column at x 1, and the only
    // draw of more than two vertices.
    const auto glyph =
        std::find_if(fresh.arrays.begin(), fresh.arrays.end(),
                     [](const DrawnArrays& d) { return d.positions.size() / 4 > 2; });
    ASSERT_NE(glyph, fresh.arrays.end());
    EXPECT_EQ(glyph->positions[0], ndc(1));
    EXPECT_EQ(glyph->positions[1], ndc(0));
    for (std::size_t i = 2; i < glyph->positions.size(); i += 4) EXPECT_EQ(glyph->positions[i], -1);
    EXPECT_EQ(glyph->colours, std::vector<unsigned char>(glyph->colours.size(), 255));

    // A drawing that changes all of it, and stops with a run not drawn, a colour not sent on and
    // a block open.
    glColor3f(1, 0, 0);
    glNormal3f(0, 0, -1);
    glTexCoord2f(0.5f, 0.25f);
    glEnable(GL_TEXTURE_2D);
    glLineWidth(3);
    glPointSize(4);
    for (GLenum cap : {GL_LIGHTING, GL_COLOR_MATERIAL, GL_NORMALIZE, GL_LIGHT0, GL_LIGHT5})
        glEnable(cap);
    const GLfloat side[4] = {1, 0, 0, 0}, near[4] = {0, 0, 1, 1}, grey[4] = {0.5f, 0.5f, 0.5f, 1};
    const GLfloat none[4] = {0, 0, 0, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, side);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, grey);
    glLightfv(GL_LIGHT5, GL_POSITION, near);
    glLightfv(GL_LIGHT5, GL_AMBIENT, grey);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, none);
    glRasterPos3f(0.2f, 0.3f, 0.5f);
    glutBitmapCharacter(GLUT_BITMAP_HELVETICA_10, 'A');
    triangle(0);
    glColor3f(0, 1, 0);
    glBegin(GL_LINE_STRIP);
    glVertex2f(0, 0);

    webReset();
    const Seen reset = seeTheState();
    EXPECT_EQ(reset.enabled, fresh.enabled);
    EXPECT_EQ(reset.lit, fresh.lit);
    EXPECT_EQ(reset.calls, fresh.calls);
    ASSERT_EQ(reset.arrays.size(), fresh.arrays.size());
    for (std::size_t i = 0; i < fresh.arrays.size(); ++i) {
        SCOPED_TRACE("draw " + std::to_string(i));
        EXPECT_EQ(reset.arrays[i].mode, fresh.arrays[i].mode);
        EXPECT_EQ(reset.arrays[i].positions, fresh.arrays[i].positions);
        EXPECT_EQ(reset.arrays[i].colours, fresh.arrays[i].colours);
        EXPECT_EQ(reset.arrays[i].texCoords, fresh.arrays[i].texCoords);
    }
}

// A line wider than a pixel is the parallelogram of the segment moved half its width each way
// across its longer extent, clipped first to the view.
TEST_F(Batching, AWideLineIsItsParallelogramInWindowPixels)
{
    struct Case {
        const char* what;
        float from[2], to[2];  // window pixels
        float width;
        std::vector<std::vector<float>> quad;
    };
    const Case cases[] = {
        {"more across than up", {10, 10}, {50, 20}, 4, {{10, 8}, {50, 18}, {50, 22}, {10, 12}}},
        {"more up than across", {10, 10}, {20, 50}, 4, {{8, 10}, {18, 50}, {22, 50}, {12, 10}}},
        {"from outside the view",
         {-100, 50},
         {50, 50},
         3,
         {{0, 48.5f}, {50, 48.5f}, {50, 51.5f}, {0, 51.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearRecording();
        glLineWidth(c.width);
        glBegin(GL_LINES);
        glVertex2f(ndc(c.from[0]), ndc(c.from[1]));
        glVertex2f(ndc(c.to[0]), ndc(c.to[1]));
        glEnd();
        webFlush();
        expectCorners(c.quad);
        expectDrawnInWindowPixels();
    }
}

// A point larger than a pixel is a square of whole pixels: centred on a pixel's middle for an odd
// size, on a pixel corner for an even one; one outside the view is not drawn.
TEST_F(Batching, ALargePointIsASquareOfWholePixels)
{
    struct Case {
        float size;
        std::vector<std::vector<float>> quad;
    };
    const Case cases[] = {
        {4, {{18, 29}, {22, 29}, {22, 33}, {18, 33}}},
        {3, {{19, 29}, {22, 29}, {22, 32}, {19, 32}}},
        {2.6f, {{19, 29}, {22, 29}, {22, 32}, {19, 32}}},  // rounded to 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.size));
        clearRecording();
        glPointSize(c.size);
        glBegin(GL_POINTS);
        glVertex2f(ndc(20.3f), ndc(30.7f));
        glEnd();
        webFlush();
        expectCorners(c.quad);
    }
    clearRecording();
    glBegin(GL_POINTS);
    glVertex2f(ndc(120), ndc(50));
    glEnd();
    webFlush();
    EXPECT_TRUE(recordedArrays().empty()) << "a point outside the view drew";
}

}  // namespace

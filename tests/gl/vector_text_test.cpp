// TrueType text in a vector frame: while GL is in feedback mode and the vector recorder's entry
// point is in the process, drawText hands it the text, with the raster position at the text's
// place, and feeds back no quads. This binary stands in for the recorder: it exports the entry
// point itself (gl_tests is linked with its symbols exported), and keeps what it was given.
#include "support/gl_window.h"
#include "text/text.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct VectorCall {
    std::string utf8, fontName;
    int pixelHeight;
    float rgba[4];
    GLfloat raster[4];
    GLboolean rasterValid;
};
std::vector<VectorCall> vectorCalls;

}  // namespace

extern "C" void orvandelVectorText(const char* utf8, const char* fontName, int pixelHeight,
                                   const float rgba[4])
{
    VectorCall c{utf8, fontName, pixelHeight, {rgba[0], rgba[1], rgba[2], rgba[3]}, {}, GL_FALSE};
    glGetFloatv(GL_CURRENT_RASTER_POSITION, c.raster);
    glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &c.rasterValid);
    vectorCalls.push_back(c);
}

namespace {

TEST(VectorText, InFeedbackModeTheTextGoesToTheRecorderAsTextAndNoQuadIsFedBack)
{
    Font font;
    ASSERT_TRUE(loadDefaultFont(20, font).ok);
    pixelView();
    vectorCalls.clear();
    std::vector<GLfloat> feedback(4096);
    glFeedbackBuffer(static_cast<GLsizei>(feedback.size()), GL_3D_COLOR, feedback.data());
    glRenderMode(GL_FEEDBACK);
    drawText(120.25f, 80.5f, "x = \xCE\xB8", {0.25f, 0.5f, 0.75f}, font);
    const GLint values = glRenderMode(GL_RENDER);
    EXPECT_EQ(values, 0) << "nothing drawn into the frame: no quads, no bitmaps";
    ASSERT_EQ(vectorCalls.size(), 1u);
    const VectorCall& c = vectorCalls[0];
    EXPECT_EQ(c.utf8, "x = \xCE\xB8");
    EXPECT_EQ(c.fontName, "DejaVu Sans");
    EXPECT_EQ(c.pixelHeight, 20);
    EXPECT_EQ(std::vector<float>(c.rgba, c.rgba + 4), (std::vector<float>{0.25f, 0.5f, 0.75f, 1}));
    EXPECT_TRUE(c.rasterValid);
    EXPECT_NEAR(c.raster[0], 120.25f, 1e-3);
    EXPECT_NEAR(c.raster[1], 80.5f, 1e-3);

    // Rendering as usual, the recorder is not asked.
    vectorCalls.clear();
    drawText(120, 80, "x", {0, 0, 0}, font);
    EXPECT_TRUE(vectorCalls.empty());
    unloadFont(font);
}

}  // namespace

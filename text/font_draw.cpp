// TrueType text drawn from the atlas: the baseline's start projected to the window and put on a
// whole pixel, then one quad a glyph in window pixels, so that each texel lands on one pixel.
#include "font_atlas.h"
#include "vector_text.h"

#include "../core/opengl.h"

#include <cmath>

namespace {

// The atlas as GL 1.1 takes it: white, the coverage in alpha (GL_MODULATE tints it), RGBA
// because every GL and the web layer's emulation take that format.
void uploadAtlas(Font& font)
{
    std::vector<unsigned char> rgba(font.atlas.size() * 4, 255);
    for (std::size_t i = 0; i < font.atlas.size(); ++i) rgba[i * 4 + 3] = font.atlas[i];
    if (font.texture == 0) glGenTextures(1, &font.texture);
    glBindTexture(GL_TEXTURE_2D, font.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, font.atlasWidth, font.atlasHeight, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, rgba.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    font.atlasChanged = false;
}

// The glyphs of the code points, added to the atlas as needed. An atlas that fills up is
// emptied once and filled again with this text's glyphs alone; what still does not fit is drawn
// as the missing-glyph box.
std::vector<int> glyphsOf(Font& font, const stbtt_fontinfo& info, const std::vector<int>& points)
{
    std::vector<int> glyphs;
    glyphs.reserve(points.size());
    for (int attempt = 0; attempt < 2; ++attempt) {
        glyphs.clear();
        const std::size_t known = font.glyphs.size();
        bool full = false;
        for (int p : points) {
            const int g = fontGlyphIndex(font, info, p);
            full = full || g < 0;
            glyphs.push_back(g);
        }
        if (!full && font.glyphs.size() == known) return glyphs;  // nothing added, nothing moved
        if (!full) break;
        if (attempt == 0) resetFontAtlas(font, info);
    }
    // Indices only now: adding a glyph moves those after it.
    glyphs.clear();
    for (int p : points) {
        const int g = fontGlyphIndex(font, info, p);
        glyphs.push_back(g < 0 ? 0 : g);
    }
    return glyphs;
}

// (x, y, 0) through the current matrices and viewport to window coordinates; false when it is
// behind the eye.
bool windowPosition(float x, float y, double& wx, double& wy)
{
    GLfloat modelview[16], projection[16];
    GLint viewport[4];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    double eye[4], clip[4];
    for (int r = 0; r < 4; ++r)
        eye[r] = double(modelview[r]) * x + double(modelview[4 + r]) * y + modelview[12 + r];
    for (int r = 0; r < 4; ++r) {
        clip[r] = 0;
        for (int k = 0; k < 4; ++k) clip[r] += double(projection[k * 4 + r]) * eye[k];
    }
    if (clip[3] <= 0) return false;
    wx = viewport[0] + (clip[0] / clip[3] + 1) * viewport[2] / 2;
    wy = viewport[1] + (clip[1] / clip[3] + 1) * viewport[3] / 2;
    return true;
}

// The nearest whole pixel, as std::floor(p + 0.5f) gives it without a call to floorf.
int wholePixel(float p)
{
    const float q = p + 0.5f;
    const int i = static_cast<int>(q);
    return q < static_cast<float>(i) ? i - 1 : i;
}

void drawQuads(Font& font, const stbtt_fontinfo& info, const std::vector<int>& glyphs,
               double originX, double originY)
{
    const float w = static_cast<float>(font.atlasWidth);
    const float h = static_cast<float>(font.atlasHeight);
    float pen = 0;
    glBegin(GL_QUADS);
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const FontGlyph& g = font.glyphs[glyphs[i]];
        if (i > 0) pen += fontKerning(font, info, font.glyphs[glyphs[i - 1]].glyph, g.glyph);
        if (g.width > 0) {
            const float x0 = static_cast<float>(originX + wholePixel(pen) + g.left);
            const float y1 = static_cast<float>(originY + g.top);
            const float x1 = x0 + static_cast<float>(g.width);
            const float y0 = y1 - static_cast<float>(g.height);
            const float u0 = static_cast<float>(g.atlasX) / w,
                        u1 = static_cast<float>(g.atlasX + g.width) / w;
            const float v0 = static_cast<float>(g.atlasY) / h,
                        v1 = static_cast<float>(g.atlasY + g.height) / h;
            glTexCoord2f(u0, v1);
            glVertex2f(x0, y0);
            glTexCoord2f(u1, v1);
            glVertex2f(x1, y0);
            glTexCoord2f(u1, v0);
            glVertex2f(x1, y1);
            glTexCoord2f(u0, v0);
            glVertex2f(x0, y1);
        }
        pen += g.advance;
    }
    glEnd();
}

}  // namespace

void drawText(float x, float y, const std::string& text, Color c, Font& font)
{
    glColor3f(c.r, c.g, c.b);
    stbtt_fontinfo info{};
    if (!openFontInfo(font, info)) return;
    const std::vector<int> glyphs = glyphsOf(font, info, utf8CodePoints(text));
    if (drawnAsVectorText(x, y, text, c, font)) return;
    double wx = 0, wy = 0;
    if (!windowPosition(x, y, wx, wy)) return;
    const double originX = std::floor(wx + 0.5), originY = std::floor(wy + 0.5);
    if (font.atlasChanged || font.texture == 0) uploadAtlas(font);

    // Text is drawn over what is there, unlit, and leaves the state it changes as it was.
    const GLboolean texture = glIsEnabled(GL_TEXTURE_2D), blend = glIsEnabled(GL_BLEND);
    const GLboolean lighting = glIsEnabled(GL_LIGHTING), depth = glIsEnabled(GL_DEPTH_TEST);
    GLint matrixMode = GL_MODELVIEW, viewport[4];
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(viewport[0], viewport[0] + viewport[2], viewport[1], viewport[1] + viewport[3], -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, font.texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    drawQuads(font, info, glyphs, originX, originY);
    if (!blend) glDisable(GL_BLEND);
    if (!texture) glDisable(GL_TEXTURE_2D);
    if (lighting) glEnable(GL_LIGHTING);
    if (depth) glEnable(GL_DEPTH_TEST);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(static_cast<GLenum>(matrixMode));
}

int textWidth(const std::string& text, const Font& font)
{
    stbtt_fontinfo info{};
    if (!openFontInfo(font, info)) return 0;
    float pen = 0;
    int previous = -1;
    for (int point : utf8CodePoints(text)) {
        const int glyph = stbtt_FindGlyphIndex(&info, point);
        if (previous >= 0)
            pen +=
                font.scale * static_cast<float>(stbtt_GetGlyphKernAdvance(&info, previous, glyph));
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&info, glyph, &advance, &bearing);
        pen += static_cast<float>(advance) * font.scale;
        previous = glyph;
    }
    return static_cast<int>(std::ceil(pen));
}

int textHeight(const Font& font) { return font.ascent - font.descent + font.lineGap; }

void unloadFont(Font& font)
{
    if (font.texture != 0) glDeleteTextures(1, &font.texture);
    font = Font{};
}

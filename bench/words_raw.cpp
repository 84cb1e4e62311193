/*
 * Lays out a line's glyph quads once and then replays the GL calls that drawText and drawImage
 * make, without their per-call work. makeRawText takes glyph places from the Font's table and
 * kerning from its font file. rawText only offsets those fixed quads by (x, y) under a pushed
 * pixel projection. rawImage draws one textured square under whatever matrices are current.
 */
#include "words_raw.h"

#include <GL/gl.h>
#include <stb_truetype.h>

RawText makeRawText(const Font& font, const std::string& text)
{
    stbtt_fontinfo info{};
    // The font file is opened again here only to read kerning pairs; glyph places and sizes come
    // from the Font's own table.
    stbtt_InitFont(&info, font.file.data(), stbtt_GetFontOffsetForIndex(font.file.data(), 0));
    RawText q;
    const float w = static_cast<float>(font.atlasWidth), h = static_cast<float>(font.atlasHeight);
    float pen = 0;
    int previous = -1;
    for (char c : text) {
        // Each byte takes the last table entry whose codepoint equals it, or entry 0 when none
        // does.
        const FontGlyph* g = &font.glyphs[0];
        for (const FontGlyph& k : font.glyphs)
            if (k.codepoint == c) g = &k;
        // Kerning pairs the previous glyph index with this one, in font units scaled to pixels;
        // the first character has none.
        if (previous >= 0)
            pen += font.scale *
                   static_cast<float>(stbtt_GetGlyphKernAdvance(&info, previous, g->glyph));
        previous = g->glyph;
        // Zero-width glyphs, such as a space, add no quad but still move the pen.
        if (g->width > 0) {
            // The pen on the nearest whole pixel (it is never negative here).
            const int whole = static_cast<int>(pen + 0.5f);
            // Example: a pen of 12.4 rounds to 12 and one of 12.5 to 13, so a glyph with left 1
            // starts at x 13 or 14.
            const float x0 = static_cast<float>(whole + g->left);
            const float y1 = static_cast<float>(g->top);
            const float x1 = x0 + static_cast<float>(g->width);
            const float y0 = y1 - static_cast<float>(g->height);
            // The texture coordinates are the glyph's atlas rectangle over the atlas size. For
            // example, atlasX 64 and width 8 in a 512-wide atlas give u from 0.125 to 0.140625.
            const float u0 = static_cast<float>(g->atlasX) / w;
            const float u1 = static_cast<float>(g->atlasX + g->width) / w;
            const float v0 = static_cast<float>(g->atlasY) / h;
            const float v1 = static_cast<float>(g->atlasY + g->height) / h;
            // Corners go bottom-left, bottom-right, top-right, top-left, with the texture
            // coordinates in the same order, so st and xy always grow by eight floats together.
            q.st.insert(q.st.end(), {u0, v1, u1, v1, u1, v0, u0, v0});
            q.xy.insert(q.xy.end(), {x0, y0, x1, y0, x1, y1, x0, y1});
        }
        pen += g->advance;
    }
    return q;
}

void rawText(const RawText& quads, unsigned texture, float x, float y, Color c)
{
    glColor3f(c.r, c.g, c.b);
    // drawText's own queries: where the text's start falls in the window, and the state it
    // restores. The answers are known here, so they go unused.
    GLfloat modelview[16], projection[16];
    GLint viewport[4], mode = GL_MODELVIEW;
    glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    const GLboolean textured = glIsEnabled(GL_TEXTURE_2D), blend = glIsEnabled(GL_BLEND);
    const GLboolean lighting = glIsEnabled(GL_LIGHTING), depth = glIsEnabled(GL_DEPTH_TEST);
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // The projection is fixed at 0 to 640 by 0 to 480, not built from the queried viewport.
    glOrtho(0, 640, 0, 480, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glBegin(GL_QUADS);
    // xy holds two floats a corner and four corners a glyph, so three glyphs give 24 floats, 12
    // vertices and 3 quads.
    for (std::size_t k = 0; k < quads.xy.size(); k += 2) {
        glTexCoord2f(quads.st[k], quads.st[k + 1]);
        glVertex2f(x + quads.xy[k], y + quads.xy[k + 1]);
    }
    glEnd();
    if (!blend) glDisable(GL_BLEND);
    if (!textured) glDisable(GL_TEXTURE_2D);
    if (lighting) glEnable(GL_LIGHTING);
    if (depth) glEnable(GL_DEPTH_TEST);
    // The modelview is popped first because it is still the current mode; the saved mode is
    // restored last.
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(static_cast<GLenum>(mode));
}

void rawImage(unsigned texture, float size)
{
    // Only these three enables are put back at the end; the bound texture, environment mode and
    // blend function stay as set.
    const GLboolean textured = glIsEnabled(GL_TEXTURE_2D), blend = glIsEnabled(GL_BLEND);
    const GLboolean lighting = glIsEnabled(GL_LIGHTING);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Opaque white under GL_MODULATE leaves the texels' colours as they are, which is what
    // untinted means here.
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    // t = 1 goes at y = 0 and t = 0 at y = size, so the texture's first row is drawn along the top
    // edge.
    glTexCoord2f(0, 1);
    glVertex3f(0, 0, 0);
    glTexCoord2f(1, 1);
    glVertex3f(size, 0, 0);
    glTexCoord2f(1, 0);
    glVertex3f(size, size, 0);
    glTexCoord2f(0, 0);
    glVertex3f(0, size, 0);
    glEnd();
    if (!blend) glDisable(GL_BLEND);
    if (!textured) glDisable(GL_TEXTURE_2D);
    if (lighting) glEnable(GL_LIGHTING);
}

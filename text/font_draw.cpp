// TrueType text drawn from the atlas: the baseline's start projected to the window and put on a
// whole pixel, then one quad a glyph in window pixels, so that each texel lands on one pixel.
#include "font_atlas.h"
#include "utf8.h"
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

// The glyphs of the text's code points, added to the atlas as needed, into a buffer kept from
// call to call. An atlas that fills up is emptied once and filled again with this text's glyphs
// alone; what still does not fit is drawn as the missing-glyph box.
const std::vector<int>& glyphsOf(Font& font, FontFile& file, const std::string& text)
{
    thread_local std::vector<int> points, glyphs;
    decodeUtf8(text, points);
    glyphs.clear();
    glyphs.reserve(points.size());
    for (int attempt = 0; attempt < 2; ++attempt) {
        glyphs.clear();
        const std::size_t known = font.glyphs.size();
        bool full = false;
        for (int p : points) {
            const int g = fontGlyphIndex(font, file, p);
            full = full || g < 0;
            glyphs.push_back(g);
        }
        if (!full && font.glyphs.size() == known) return glyphs;  // nothing added, nothing moved
        if (!full) break;
        if (attempt == 0) resetFontAtlas(font, *fontInfo(file));  // a glyph was added: it opened
    }
    // Indices only now: adding a glyph moves those after it.
    glyphs.clear();
    for (int p : points) {
        const int g = fontGlyphIndex(font, file, p);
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

// The quads of the glyphs glyphAt(0) to glyphAt(count - 1) (indices into font.glyphs) in window
// pixels, a glyph that shows as its texture's corners u0, v0, u1, v1 and its own x0, y0, x1, y1,
// into a buffer kept from call to call: worked out before the first GL call, so that the calls
// then go out in a loop of their own. kerningAt(i, first, second) gives the kerning before glyph
// i, between the glyph indices first and second. False, and no quads, as soon as glyphAt gives
// -1. Laying out adds to the font's kerning and to nothing else, so its glyphs stay in place.
template <typename GlyphAt, typename KerningAt>
bool layOut(const Font& font, std::size_t count, GlyphAt glyphAt, KerningAt kerningAt,
            double originX, double originY, std::vector<float>& quads)
{
    quads.resize(count * 8);
    float* q = quads.data();
    const FontGlyph* const glyphs = font.glyphs.data();
    // The atlas's sides are powers of two, so a product by the inverse is the quotient exactly.
    const float du = 1.0f / static_cast<float>(font.atlasWidth);
    const float dv = 1.0f / static_cast<float>(font.atlasHeight);
    float pen = 0;
    int previous = -1;
    for (std::size_t i = 0; i < count; ++i) {
        const int index = glyphAt(i);
        if (index < 0) return false;
        const FontGlyph& g = glyphs[index];
        if (previous >= 0) pen += kerningAt(i, previous, g.glyph);
        previous = g.glyph;
        if (g.width > 0) {
            // The origin and the offsets are whole numbers: their sum in double is exact.
            const float x0 = static_cast<float>(originX + (wholePixel(pen) + g.left));
            const float y1 = static_cast<float>(originY + g.top);
            const float x1 = x0 + static_cast<float>(g.width);
            const float y0 = y1 - static_cast<float>(g.height);
            const float u0 = static_cast<float>(g.atlasX) * du;
            const float u1 = static_cast<float>(g.atlasX + g.width) * du;
            const float v0 = static_cast<float>(g.atlasY) * dv;
            const float v1 = static_cast<float>(g.atlasY + g.height) * dv;
            q[0] = u0, q[1] = v0, q[2] = u1, q[3] = v1;
            q[4] = x0, q[5] = y0, q[6] = x1, q[7] = y1;
            q += 8;
        }
        pen += g.advance;
    }
    quads.resize(static_cast<std::size_t>(q - quads.data()));
    return true;
}

// The text's quads at the origin, its glyphs added to the atlas as needed.
const std::vector<float>& quadsOf(Font& font, FontFile& file, const std::string& text,
                                  double originX, double originY)
{
    thread_local std::vector<float> quads;
    // Printable ASCII whose glyphs are where the load put them, the common case, laid out
    // straight from the bytes, its pairs' kerning kept by code point.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const FontGlyph* const glyphs = font.glyphs.data();
    const std::size_t known = font.glyphs.size();
    const auto ascii = [bytes, glyphs, known](std::size_t i) {
        return asciiGlyphIndex(glyphs, known, bytes[i]);
    };
    float* const pairs = asciiKerning(font);
    const auto asciiKerned = [&font, &file, bytes, pairs](std::size_t i, int first, int second) {
        float& pixels = pairs[(bytes[i - 1] - 32) * 95 + (bytes[i] - 32)];
        if (pixels != pixels) pixels = fontTableKerning(font, file, first, second);  // NaN: new
        return pixels;
    };
    if (layOut(font, text.size(), ascii, asciiKerned, originX, originY, quads)) return quads;
    // Any other text: its code points' glyphs, added as needed, and its pairs' kerning kept in
    // the slots.
    const std::vector<int>& listed = glyphsOf(font, file, text);
    const auto at = [&listed](std::size_t i) { return listed[i]; };
    const FontKerning* slots = kerningSlots(font);
    const auto kerned = [&font, &file, &slots](std::size_t, int first, int second) {
        float pixels = 0;
        if (keptKerning(slots, first, second, pixels)) return pixels;
        pixels = fontKerning(font, file, first, second);
        slots = kerningSlots(font);
        return pixels;
    };
    layOut(font, listed.size(), at, kerned, originX, originY, quads);
    return quads;
}

void drawQuads(const std::vector<float>& quads)
{
    // Counter-clockwise from the bottom left; the atlas's rows run from the top.
    glBegin(GL_QUADS);
    for (const float *q = quads.data(), *end = q + quads.size(); q != end; q += 8) {
        glTexCoord2f(q[0], q[3]);
        glVertex2f(q[4], q[5]);
        glTexCoord2f(q[2], q[3]);
        glVertex2f(q[6], q[5]);
        glTexCoord2f(q[2], q[1]);
        glVertex2f(q[6], q[7]);
        glTexCoord2f(q[0], q[1]);
        glVertex2f(q[4], q[7]);
    }
    glEnd();
}

}  // namespace

void drawText(float x, float y, const std::string& text, Color c, Font& font)
{
    glColor3f(c.r, c.g, c.b);
    if (font.file.empty() || font.glyphs.empty()) return;  // not loaded
    if (drawnAsVectorText(x, y, text, c, font)) return;
    double wx = 0, wy = 0;
    if (!windowPosition(x, y, wx, wy)) return;
    const double originX = std::floor(wx + 0.5), originY = std::floor(wy + 0.5);
    FontFile file = fontFile(font);
    const std::vector<float>& quads = quadsOf(font, file, text, originX, originY);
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
    drawQuads(quads);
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
    if (font.file.empty()) return 0;
    FontFile file = fontFile(font);
    thread_local std::vector<int> points;
    decodeUtf8(text, points);
    // The atlas's glyphs and the pairs kept give the same figures as the font's tables.
    const FontKerning* kerned = kerningSlots(font);
    float pen = 0;
    int previous = -1;
    for (int point : points) {
        const int kept = keptGlyphIndex(font, point);
        int glyph = 0;
        float advance = 0;
        if (kept >= 0) {
            glyph = font.glyphs[kept].glyph;
            advance = font.glyphs[kept].advance;
        } else {
            const stbtt_fontinfo* info = fontInfo(file);
            if (info == nullptr) return 0;
            glyph = stbtt_FindGlyphIndex(info, point);
            int units = 0, bearing = 0;
            stbtt_GetGlyphHMetrics(info, glyph, &units, &bearing);
            advance = static_cast<float>(units) * font.scale;
        }
        float kerning = 0;
        if (previous >= 0 && !keptKerning(kerned, previous, glyph, kerning)) {
            const stbtt_fontinfo* info = fontInfo(file);
            if (info == nullptr) return 0;
            kerning =
                font.scale * static_cast<float>(stbtt_GetGlyphKernAdvance(info, previous, glyph));
        }
        pen += kerning;
        pen += advance;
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

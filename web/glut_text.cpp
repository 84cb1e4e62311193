// Bitmap text; see web/glut_text.h.
#include "glut_text.h"

#include "immediate.h"
#include "layer_math.h"
#include "layer_state.h"
#include "view.h"

#include <GL/glut.h>

#include <cmath>
#include <cstddef>
#include <cstdint>

// GLUT's font handles are the addresses of these; Emscripten's GLUT defines none of them.
void* glutStrokeRoman = nullptr;
void* glutStrokeMonoRoman = nullptr;
void* glutBitmap9By15 = nullptr;
void* glutBitmap8By13 = nullptr;
void* glutBitmapTimesRoman10 = nullptr;
void* glutBitmapTimesRoman24 = nullptr;
void* glutBitmapHelvetica10 = nullptr;
void* glutBitmapHelvetica12 = nullptr;
void* glutBitmapHelvetica18 = nullptr;

namespace {

// One bitmap font's glyphs, characters 32 to 126.
struct BitmapGlyphs {
    const int* advances;
    const std::uint32_t* rows;  // rowCount a character, from lowestRow up; bit i is pixel x + i
    int lowestRow;              // relative to the raster position
    int rowCount;
};

#include "bitmap_fonts.inc"

const int firstGlyph = 32;
const int glyphCount = 95;

const BitmapGlyphs* fontFor(void* font)
{
    if (font == GLUT_BITMAP_8_BY_13) return &bitmap8By13;
    if (font == GLUT_BITMAP_9_BY_15) return &bitmap9By15;
    if (font == GLUT_BITMAP_TIMES_ROMAN_10) return &timesRoman10;
    if (font == GLUT_BITMAP_TIMES_ROMAN_24) return &timesRoman24;
    if (font == GLUT_BITMAP_HELVETICA_10) return &helvetica10;
    if (font == GLUT_BITMAP_HELVETICA_12) return &helvetica12;
    if (font == GLUT_BITMAP_HELVETICA_18) return &helvetica18;
    return nullptr;
}

// The glyph's index in its font, or -1 for a character the table lacks or a font not GLUT's.
int glyphIndex(const BitmapGlyphs* glyphs, int character)
{
    const int index = character - firstGlyph;
    return glyphs != nullptr && index >= 0 && index < glyphCount ? index : -1;
}

}  // namespace

void webRasterPos3f(GLfloat x, GLfloat y, GLfloat z)
{
    webFlush();
    const WebView& view = webView();
    const double object[4] = {x, y, z, 1};
    double eye[4], clip[4];
    webTransform(view.modelView, object, eye);
    webTransform(view.projection, eye, clip);
    WebRaster& raster = webState.raster;
    raster.valid = clip[3] > 0;
    for (int i = 0; i < 3; ++i) raster.valid = raster.valid && std::fabs(clip[i]) <= clip[3];
    if (raster.valid) {
        raster.x = view.viewport[0] + (clip[0] / clip[3] + 1) * view.viewport[2] / 2;
        raster.y = view.viewport[1] + (clip[1] / clip[3] + 1) * view.viewport[3] / 2;
        raster.z = static_cast<GLfloat>(clip[2] / clip[3]);
    }
    webColourBytes(webState.immediate.colour, raster.colour);
}

void webBitmapCharacter(void* font, int character)
{
    const BitmapGlyphs* glyphs = fontFor(font);
    const int index = glyphIndex(glyphs, character);
    WebRaster& raster = webState.raster;
    if (index < 0 || !raster.valid) return;
    const std::uint32_t* rows =
        glyphs->rows + static_cast<std::ptrdiff_t>(index) * glyphs->rowCount;
    // Placed on whole pixels as the desktop's GL places bitmaps: the pixel the raster position
    // lies in (GL's floor), a position a hair short of a pixel's edge counted as on it (Mesa's
    // 0.0001), so that a label centred on a half pixel lands where the desktop's does.
    const double left = std::floor(raster.x + 1e-4);
    const double bottom = std::floor(raster.y + 1e-4);
    // Each run of set pixels in a row is one rectangle.
    for (int row = 0; row < glyphs->rowCount; ++row) {
        const std::uint32_t bits = rows[row];
        for (int i = 0; i < 32;) {
            if ((bits & (1u << i)) == 0) {
                ++i;
                continue;
            }
            int end = i;
            while (end < 32 && (bits & (1u << end)) != 0) ++end;
            const auto y0 = static_cast<GLfloat>(bottom + glyphs->lowestRow + row);
            webWindowRectangle(static_cast<GLfloat>(left + i), y0, static_cast<GLfloat>(left + end),
                               y0 + 1, raster.z, raster.colour);
            i = end;
        }
    }
    raster.x += glyphs->advances[index];
}

int webBitmapWidth(void* font, int character)
{
    const BitmapGlyphs* glyphs = fontFor(font);
    const int index = glyphIndex(glyphs, character);
    return index >= 0 ? glyphs->advances[index] : 0;
}

int webBitmapLength(void* font, const unsigned char* text)
{
    int length = 0;
    for (const unsigned char* c = text; *c != '\0'; ++c) length += webBitmapWidth(font, *c);
    return length;
}

// Bitmap text; see web/glut_text.h.
#include "glut_text.h"

#include "immediate.h"
#include "layer_math.h"
#include "layer_state.h"
#include "view.h"

#include <cmath>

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

struct Glyph {
    int advance;
    unsigned short rows[16];  // from 4 below the raster position upwards; bit i is pixel x + i
};

const Glyph glyphs[] = {
#include "helvetica10.inc"
};
const int firstGlyph = 32;
const int glyphCount = sizeof glyphs / sizeof glyphs[0];
const int lowestRow = -4;

const Glyph* glyphFor(int character)
{
    const int index = character - firstGlyph;
    return index >= 0 && index < glyphCount ? &glyphs[index] : nullptr;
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

void webBitmapCharacter(void* /*font*/, int character)
{
    const Glyph* glyph = glyphFor(character);
    WebRaster& raster = webState.raster;
    if (glyph == nullptr || !raster.valid) return;
    // Placed on whole pixels, as the desktop's GL places bitmaps.
    const double left = std::floor(raster.x + 0.5);
    const double bottom = std::floor(raster.y + 0.5);
    // Each run of set pixels in a row is one rectangle.
    for (int row = 0; row < 16; ++row) {
        const unsigned bits = glyph->rows[row];
        for (int i = 0; i < 16;) {
            if ((bits & (1u << i)) == 0) {
                ++i;
                continue;
            }
            int end = i;
            while (end < 16 && (bits & (1u << end)) != 0) ++end;
            const auto y0 = static_cast<GLfloat>(bottom + lowestRow + row);
            webWindowRectangle(static_cast<GLfloat>(left + i), y0, static_cast<GLfloat>(left + end),
                               y0 + 1, raster.z, raster.colour);
            i = end;
        }
    }
    raster.x += glyph->advance;
}

int webBitmapWidth(void* /*font*/, int character)
{
    const Glyph* glyph = glyphFor(character);
    return glyph != nullptr ? glyph->advance : 0;
}

int webBitmapLength(void* font, const unsigned char* text)
{
    int length = 0;
    for (const unsigned char* c = text; *c != '\0'; ++c) length += webBitmapWidth(font, *c);
    return length;
}

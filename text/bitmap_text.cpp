// Text in GLUT's bitmap fonts.
#include "text.h"

#include "../core/glut.h"

namespace {

// GLUT names its fonts by opaque pointers; these are in BitmapFont's order.
void* glutFont(BitmapFont font)
{
    switch (font) {
    case bitmap8By13: return GLUT_BITMAP_8_BY_13;
    case bitmap9By15: return GLUT_BITMAP_9_BY_15;
    case bitmapTimesRoman10: return GLUT_BITMAP_TIMES_ROMAN_10;
    case bitmapTimesRoman24: return GLUT_BITMAP_TIMES_ROMAN_24;
    case bitmapHelvetica10: return GLUT_BITMAP_HELVETICA_10;
    case bitmapHelvetica18: return GLUT_BITMAP_HELVETICA_18;
    case bitmapHelvetica12: break;
    }
    return GLUT_BITMAP_HELVETICA_12;
}

// GLUT's fonts hold Latin-1's printable characters; anything else is shown as '?', not dropped.
int drawnCharacter(int codepoint) { return codepoint >= 32 && codepoint <= 255 ? codepoint : '?'; }

}  // namespace

void drawText(float x, float y, const std::string& text, Color c)
{
    drawText(x, y, text, c, bitmapHelvetica12);
}

void drawText(float x, float y, const std::string& text, Color c, BitmapFont font)
{
    // The raster position takes the colour current when it is set: the colour first.
    glColor3f(c.r, c.g, c.b);
    glRasterPos2f(x, y);
    void* f = glutFont(font);
    for (int point : utf8CodePoints(text)) glutBitmapCharacter(f, drawnCharacter(point));
}

int textWidth(const std::string& text, BitmapFont font)
{
    void* f = glutFont(font);
    int width = 0;
    for (int point : utf8CodePoints(text)) width += glutBitmapWidth(f, drawnCharacter(point));
    return width;
}

int textHeight(BitmapFont font)
{
    // freeglut's line heights (glutBitmapHeight, which not every GLUT has), in BitmapFont's order.
    static const int heights[] = {14, 16, 14, 29, 14, 16, 23};
    const int i = static_cast<int>(font);
    return i >= 0 && i < 7 ? heights[i] : heights[bitmapHelvetica12];
}

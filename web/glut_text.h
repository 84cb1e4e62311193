// GLUT's bitmap text for the browser, which Emscripten's GLUT lacks: each character's pixels
// drawn as rectangles in window pixels at the raster position, in the colour current when the
// position was set, and the position moved on by the character's advance.
//
// Emulated: glRasterPos (a position outside the view volume draws no text, as in GL) and GLUT's
// seven bitmap fonts, in the desktop freeglut's glyphs (characters 32 to 126; web/font_dump.cpp
// made web/bitmap_fonts.inc). Not emulated: stroke fonts, and bitmap characters beyond 126.
#pragma once

#include <GL/gl.h>

void webRasterPos3f(GLfloat x, GLfloat y, GLfloat z);
inline void webRasterPos2f(GLfloat x, GLfloat y) { webRasterPos3f(x, y, 0); }
inline void webRasterPos2i(GLint x, GLint y)
{
    webRasterPos3f(static_cast<GLfloat>(x), static_cast<GLfloat>(y), 0);
}
inline void webRasterPos3i(GLint x, GLint y, GLint z)
{
    webRasterPos3f(static_cast<GLfloat>(x), static_cast<GLfloat>(y), static_cast<GLfloat>(z));
}
inline void webRasterPos2d(GLdouble x, GLdouble y)
{
    webRasterPos3f(static_cast<GLfloat>(x), static_cast<GLfloat>(y), 0);
}
void webBitmapCharacter(void* font, int character);
// The advance of one character in pixels.
int webBitmapWidth(void* font, int character);
// The advance of a string in pixels.
int webBitmapLength(void* font, const unsigned char* text);

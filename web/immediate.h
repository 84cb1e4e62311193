// Immediate mode for the browser, in batches: glBegin/glEnd blocks are collected and the
// primitives of consecutive blocks are drawn together through the emulation's client-side
// arrays, one indexed draw (glDrawRangeElements) a run, in the order they were given. A block's
// vertices go in once, however many of its primitives share them.
//
// A run holds one kind of primitive: triangles (every filled form, cut into triangles: a polygon
// and a fan from their first vertex, a quad as 0 1 2 and 0 2 3), lines one pixel wide (strips and
// loops cut into segments), points one pixel wide, or triangles placed in window pixels (wide
// lines as parallelograms and large points as squares, as desktop GL rasterises them without
// smoothing, and bitmap text). A vertex gets its colour when it is given, lit here when
// GL_LIGHTING is on, and as bytes rounded as the desktop's GL rounds them. The run is drawn
// (flushed) before any other kind is added, and before every call that could change what it
// would show or that shows what was drawn: web.h routes every other GL and GLU call, and the
// swap, through webFlush first. A run left at the end of a browser task is flushed then, so
// nothing stays undrawn while the page is shown.
//
// Textures (GL 1.1's, one unit): a vertex keeps the texture coordinate given last (glTexCoord2f
// and its 2fv, 2i and 2d forms), and a run drawn with GL_TEXTURE_2D on hands them to the
// emulation, which samples the bound texture in its texture environment (GL_MODULATE,
// GL_REPLACE). Binding a texture, changing or uploading one, and switching GL_TEXTURE_2D draw
// the run first, as any change of state does, so a run holds one texture. Window-placed
// triangles (wide lines, large points, bitmap text) are drawn untextured, where the desktop's GL
// would texture them with their vertices' (or the raster position's) coordinate: a drawing
// turns texturing off for its text, as it does on the desktop to draw the text in its colour.
// GL_CLAMP wraps as GL_CLAMP_TO_EDGE. WebGL (1) itself samples
// a texture whose sides are not powers of two only without mipmaps and with GL_CLAMP_TO_EDGE
// (or GL_CLAMP).
//
// Not emulated: texture coordinates of 3 or 4 components and those given between a block's
// vertices past the layer, edge flags, flat shading and smoothed lines and points; the layer's
// draws leave the client-side vertex, colour and texture coordinate arrays disabled.
#pragma once

#include <GL/gl.h>

// Draws the collected run, if any, and forgets the matrices read for it.
extern "C" void webFlush();

void webBegin(GLenum mode);
void webEnd();
void webVertex4f(GLfloat x, GLfloat y, GLfloat z, GLfloat w);
void webColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
void webNormal3f(GLfloat x, GLfloat y, GLfloat z);
void webTexCoord2f(GLfloat s, GLfloat t);
// glTexParameteri, the run drawn first, with GL_CLAMP as GL_CLAMP_TO_EDGE.
void webTexParameteri(GLenum target, GLenum pname, GLint param);
void webLineWidth(GLfloat width);
void webPointSize(GLfloat size);
// Adds a rectangle of window pixels, x0 to x1 and y0 to y1 (y up), at the depth of ndcZ, in one
// colour, to the run of window-placed triangles.
void webWindowRectangle(GLfloat x0, GLfloat y0, GLfloat x1, GLfloat y1, GLfloat ndcZ,
                        const GLubyte colour[4]);

// The other common forms of the calls above.
inline void webVertex3f(GLfloat x, GLfloat y, GLfloat z) { webVertex4f(x, y, z, 1); }
inline void webVertex2f(GLfloat x, GLfloat y) { webVertex4f(x, y, 0, 1); }
inline void webVertex2i(GLint x, GLint y)
{
    webVertex2f(static_cast<GLfloat>(x), static_cast<GLfloat>(y));
}
inline void webVertex3i(GLint x, GLint y, GLint z)
{
    webVertex3f(static_cast<GLfloat>(x), static_cast<GLfloat>(y), static_cast<GLfloat>(z));
}
inline void webVertex2d(GLdouble x, GLdouble y)
{
    webVertex2f(static_cast<GLfloat>(x), static_cast<GLfloat>(y));
}
inline void webVertex3d(GLdouble x, GLdouble y, GLdouble z)
{
    webVertex3f(static_cast<GLfloat>(x), static_cast<GLfloat>(y), static_cast<GLfloat>(z));
}
inline void webVertex2fv(const GLfloat* v) { webVertex2f(v[0], v[1]); }
inline void webVertex3fv(const GLfloat* v) { webVertex3f(v[0], v[1], v[2]); }
inline void webVertex4fv(const GLfloat* v) { webVertex4f(v[0], v[1], v[2], v[3]); }
inline void webColor3f(GLfloat r, GLfloat g, GLfloat b) { webColor4f(r, g, b, 1); }
inline void webColor3fv(const GLfloat* c) { webColor4f(c[0], c[1], c[2], 1); }
inline void webColor4fv(const GLfloat* c) { webColor4f(c[0], c[1], c[2], c[3]); }
inline void webColor3d(GLdouble r, GLdouble g, GLdouble b)
{
    webColor3f(static_cast<GLfloat>(r), static_cast<GLfloat>(g), static_cast<GLfloat>(b));
}
inline void webColor4d(GLdouble r, GLdouble g, GLdouble b, GLdouble a)
{
    webColor4f(static_cast<GLfloat>(r), static_cast<GLfloat>(g), static_cast<GLfloat>(b),
               static_cast<GLfloat>(a));
}
inline void webColor4ub(GLubyte r, GLubyte g, GLubyte b, GLubyte a)
{
    webColor4d(r / 255.0, g / 255.0, b / 255.0, a / 255.0);
}
inline void webColor3ub(GLubyte r, GLubyte g, GLubyte b) { webColor4ub(r, g, b, 255); }
inline void webColor3ubv(const GLubyte* c) { webColor4ub(c[0], c[1], c[2], 255); }
inline void webColor4ubv(const GLubyte* c) { webColor4ub(c[0], c[1], c[2], c[3]); }
inline void webColor4us(GLushort r, GLushort g, GLushort b, GLushort a)
{
    webColor4d(r / 65535.0, g / 65535.0, b / 65535.0, a / 65535.0);
}
inline void webColor3us(GLushort r, GLushort g, GLushort b) { webColor4us(r, g, b, 65535); }
inline void webColor3usv(const GLushort* c) { webColor3us(c[0], c[1], c[2]); }
inline void webColor4ui(GLuint r, GLuint g, GLuint b, GLuint a)
{
    const GLdouble largest = 4294967295.0;
    webColor4d(r / largest, g / largest, b / largest, a / largest);
}
inline void webColor3ui(GLuint r, GLuint g, GLuint b) { webColor4ui(r, g, b, 4294967295u); }
inline void webColor3uiv(const GLuint* c) { webColor3ui(c[0], c[1], c[2]); }
inline void webNormal3fv(const GLfloat* n) { webNormal3f(n[0], n[1], n[2]); }
inline void webTexCoord2fv(const GLfloat* t) { webTexCoord2f(t[0], t[1]); }
inline void webTexCoord2i(GLint s, GLint t)
{
    webTexCoord2f(static_cast<GLfloat>(s), static_cast<GLfloat>(t));
}
inline void webTexCoord2d(GLdouble s, GLdouble t)
{
    webTexCoord2f(static_cast<GLfloat>(s), static_cast<GLfloat>(t));
}

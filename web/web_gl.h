// The web layer: what the browser build needs beyond Emscripten's emulation of OpenGL 1.x.
//
// The emulation draws everything here; the layer takes the calls that it gets wrong and feeds
// it what it does well. Each glBegin/glEnd block is collected and handed over whole, one
// colour a vertex: GL_POLYGON (which the emulation lacks) as the triangle fan of the same convex
// polygon, and with GL_LIGHTING on, the colours lit here as fixed-function GL lights a vertex
// (the emulation drops a normal given once before the vertices and ignores GL_COLOR_MATERIAL).
// The perspective and look-at matrices are worked out here in double, as GLU does, and
// multiplied onto the current matrix. core/opengl.h includes this header in the web build only,
// and the names below replace the GL and GLU calls of every source that includes it.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>

// Starts collecting a primitive.
void webBegin(GLenum mode);
// Draws the collected primitive through the emulation, lit if GL_LIGHTING is on.
void webEnd();
// Adds a vertex with the current colour and normal.
void webVertex3f(GLfloat x, GLfloat y, GLfloat z);
// Adds a vertex in the plane z = 0.
void webVertex2f(GLfloat x, GLfloat y);
// Sets the current colour, alpha 1.
void webColor3f(GLfloat r, GLfloat g, GLfloat b);
// Sets the current colour.
void webColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
// Sets the current normal.
void webNormal3f(GLfloat x, GLfloat y, GLfloat z);
// Enables a capability: lighting, lights, colour material and normalising here, the rest in GL.
void webEnable(GLenum cap);
// Disables a capability, as webEnable enables it.
void webDisable(GLenum cap);
// Sets a light's ambient or diffuse colour, or its position (through the model-view); the rest
// of a light's settings have no effect.
void webLightfv(GLenum light, GLenum pname, const GLfloat* params);
// Sets the light model's ambient colour.
void webLightModelfv(GLenum pname, const GLfloat* params);
// Multiplies the current matrix by the perspective that gluPerspective gives.
void webPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar);
// Multiplies the current matrix by the view that gluLookAt gives.
void webLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centreX, GLdouble centreY,
               GLdouble centreZ, GLdouble upX, GLdouble upY, GLdouble upZ);
// Sets the raster position for text, with the current colour as its colour.
void webRasterPos3f(GLfloat x, GLfloat y, GLfloat z);
// Sets the raster position in the plane z = 0.
void webRasterPos2f(GLfloat x, GLfloat y);
// The current colour, red, green, blue and alpha.
const GLfloat* webCurrentColour();

// The other common forms of the calls above, for drawings that use them.
inline void webVertex2i(GLint x, GLint y)
{
    webVertex2f(static_cast<GLfloat>(x), static_cast<GLfloat>(y));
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
inline void webColor3fv(const GLfloat* c) { webColor3f(c[0], c[1], c[2]); }
inline void webColor4fv(const GLfloat* c) { webColor4f(c[0], c[1], c[2], c[3]); }
inline void webColor3d(GLdouble r, GLdouble g, GLdouble b)
{
    webColor3f(static_cast<GLfloat>(r), static_cast<GLfloat>(g), static_cast<GLfloat>(b));
}
inline void webColor3ub(GLubyte r, GLubyte g, GLubyte b)
{
    webColor3f(r / 255.0f, g / 255.0f, b / 255.0f);
}
inline void webNormal3fv(const GLfloat* n) { webNormal3f(n[0], n[1], n[2]); }
inline void webRasterPos2i(GLint x, GLint y)
{
    webRasterPos2f(static_cast<GLfloat>(x), static_cast<GLfloat>(y));
}

#ifndef ORVANDEL_WEB_LAYER
#define glVertex2i webVertex2i
#define glVertex2d webVertex2d
#define glVertex3d webVertex3d
#define glVertex2fv webVertex2fv
#define glVertex3fv webVertex3fv
#define glColor3fv webColor3fv
#define glColor4fv webColor4fv
#define glColor3d webColor3d
#define glColor3ub webColor3ub
#define glNormal3fv webNormal3fv
#define glRasterPos2i webRasterPos2i
#define glBegin webBegin
#define glEnd webEnd
#define glVertex3f webVertex3f
#define glVertex2f webVertex2f
#define glColor3f webColor3f
#define glColor4f webColor4f
#define glNormal3f webNormal3f
#define glEnable webEnable
#define glDisable webDisable
#define glLightfv webLightfv
#define glLightModelfv webLightModelfv
#define gluPerspective webPerspective
#define gluLookAt webLookAt
#define glRasterPos3f webRasterPos3f
#define glRasterPos2f webRasterPos2f
#endif

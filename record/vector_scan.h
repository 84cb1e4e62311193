// What the vector recorder reads from frame K's feedback before writing its page: whether the
// depth test was on while any of its points, lines or polygons were drawn, which decides the
// page's sort, and what the page cannot hold.
#pragma once

#include <GL/gl.h>

#include <string>

struct FrameScan {
    bool depthTested = false;   // a point, line or polygon drawn with the depth test on
    long texturedPolygons = 0;  // drawn in their colours, without the texture
    long pixelRectangles = 0;   // glDrawPixels, glCopyPixels, glBitmap other than text
    bool lineStipple = false, polygonStipple = false;  // drawn solid
};

FrameScan scanFrame(const GLfloat* feedback, GLint count);

// "left out: 2 textured polygons drawn flat, line stipple", or "" when nothing was.
std::string leftOut(const FrameScan& scan);

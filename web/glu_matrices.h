// GLU's perspective and look-at for the browser: worked out in double, as GLU works them out,
// and multiplied onto the current matrix (after a flush). The emulation's own versions work in
// float and place the camera a little differently.
#pragma once

#include <GL/gl.h>

void webPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar);
void webLookAt(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centreX, GLdouble centreY,
               GLdouble centreZ, GLdouble upX, GLdouble upY, GLdouble upZ);

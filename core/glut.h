// The platform's GLUT header, with OpenGL and GLU.
#pragma once

#include "opengl.h"  // beside this file, whatever the include path holds

#if defined(__APPLE__)
#include <GLUT/glut.h>
#elif defined(__has_include)
// freeglut installed on its own (not as a GLUT replacement) has only its own header.
#if __has_include(<GL/glut.h>)
#include <GL/glut.h>
#else
#include <GL/freeglut.h>
#endif
#else
#include <GL/glut.h>
#endif

// The platform's GLUT header, with OpenGL and GLU.
#pragma once

#include "core/opengl.h"

#if defined(__APPLE__)
#include <GLUT/glut.h>
#else
#include <GL/glut.h>
#endif

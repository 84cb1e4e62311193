// The platform's GLUT header, with OpenGL and GLU.
#pragma once

#include "core/opengl.h"

#if defined(__APPLE__)
#include <GLUT/glut.h>
#else
#include <GL/glut.h>
#endif

#if defined(__EMSCRIPTEN__)
// Emscripten's GLUT, completed by the web layer.
#include "web/web_glut.h"
#endif

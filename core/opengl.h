// The platform's OpenGL and GLU headers, wherever the platform keeps them.
#pragma once

#if defined(__APPLE__)
#ifndef GL_SILENCE_DEPRECATION
#define GL_SILENCE_DEPRECATION
#endif
#include <OpenGL/gl.h>
#include <OpenGL/glu.h>
#else
#if defined(_WIN32)
#include <windows.h>  // gl.h needs its APIENTRY and WINGDIAPI
#endif
#include <GL/gl.h>
#include <GL/glu.h>
#endif

#if defined(__EMSCRIPTEN__)
// The browser's GL is Emscripten's emulation of OpenGL 1.x, completed by the web layer.
#include "web/web_gl.h"
#endif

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
// gl.h needs APIENTRY and WINGDIAPI from windows.h. Without these two, windows.h would define
// min and max as macros in every drawing (breaking std::min and std::max under MSVC) and pull
// in most of the Windows API.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif
#include <GL/gl.h>
#include <GL/glu.h>
#endif

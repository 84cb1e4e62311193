// The web layer's part of GLUT: bitmap text, which Emscripten's GLUT lacks; the window title,
// which becomes the page's title; the keyboard callback, to which Emscripten's GLUT reports
// other codes than the desktop's; and the motion callback, which Emscripten's GLUT calls with
// the position before the move. core/glut.h includes this header in the web build only.
#pragma once

#include "web/web_gl.h"

#include <GL/glut.h>

// Creates the window (the page's canvas) and titles the page.
int webCreateWindow(const char* title);
// Registers the keyboard callback, called with the keys the desktop's GLUT reports to it.
void webKeyboardFunc(void (*callback)(unsigned char key, int x, int y));
// Registers the motion callback, to be called with the pointer's position after each move.
void webMotionFunc(void (*callback)(int x, int y));
// Draws one character at the raster position and moves the position on by its advance. Every
// font is drawn in the glyphs of GLUT_BITMAP_HELVETICA_10.
void webBitmapCharacter(void* font, int character);
// The advance of one character in pixels.
int webBitmapWidth(void* font, int character);
// The advance of a string in pixels.
int webBitmapLength(void* font, const unsigned char* text);

#ifndef ORVANDEL_WEB_LAYER
#define glutCreateWindow webCreateWindow
#define glutMotionFunc webMotionFunc
#define glutKeyboardFunc webKeyboardFunc
#define glutBitmapCharacter webBitmapCharacter
#define glutBitmapWidth webBitmapWidth
#define glutBitmapLength webBitmapLength
#endif

// GLUT's window and input for the browser: the window title becomes the page's title; the
// keyboard callback gets the codes the desktop's GLUT reports (Emscripten's GLUT works them out
// of the key's number, which loses shifted symbols, Ctrl, Delete and Backspace); the motion
// callback gets the pointer's position after the move (Emscripten's GLUT hands it the one
// before); and the swap shows every primitive drawn before it.
//
// Not emulated: characters outside Latin-1 and the special keys (arrows, function keys) are not
// reported to the keyboard callback; the window keeps the canvas's place and size.
#pragma once

// Creates the window (the page's canvas) and titles the page.
int webCreateWindow(const char* title);
// Registers the keyboard callback, called with the keys the desktop's GLUT reports to it.
void webKeyboardFunc(void (*callback)(unsigned char key, int x, int y));
// Registers the motion callback, to be called with the pointer's position after each move.
void webMotionFunc(void (*callback)(int x, int y));
// Draws what is collected, then swaps.
void webSwapBuffers();

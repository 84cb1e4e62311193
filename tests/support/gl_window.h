// The GL window of the GL tests: a private X server and one window set up as the viewer's
// main sets up its own, with the window's context current for every test.
//
// gl_tests links support/gl_main.cpp, whose main registers GlWindowEnvironment; a test file in
// tests/gl/ then finds the context ready and needs nothing from here. Tests draw with the
// library straight into the window (no GLUT main loop runs) and read back with the probes of
// support/pixel_probe.h. Run directly, the binary runs every test in one process and window;
// a test that draws a viewer frame starts from resetViewer() (app/app.h).
#pragma once

#include "support/pixel_probe.h"
#include "support/xvfb.h"

#include <GL/gl.h>

// Opens the window once per process, on the display that DISPLAY names, as the viewer opens its
// own (support/viewer_model.h): glutInit, GLUT_DOUBLE | GLUT_RGB, the viewer's place, size and
// title, its clear colour and a viewport over the whole window; and a display callback that
// does nothing (the tests draw frames themselves).
// Later calls do nothing. Returns the GLUT window id.
int openTestWindow();

// Reads rect of a colour buffer of the current context with glReadPixels (GL_RGB, GL_FLOAT),
// in GL window coordinates (origin at the bottom-left, y up). Under llvmpipe on Xvfb a read of
// GL_FRONT returns black, whatever is shown: to check drawing done by a test, draw without
// swapping and read GL_BACK.
PixelImage readGlBuffer(GLenum buffer, PixelRect rect);

// Reads rect of the test window as the X server shows it, after glFinish and a round trip, in
// GL window coordinates like readGlBuffer. This is the way to check a frame that ends in
// glutSwapBuffers: it sees only what the swap brought to the screen.
PixelImage readShownWindow(PixelRect rect);

// Window coordinates one unit a pixel over the whole test window: its viewport, an orthographic
// projection from (0, 0) at the bottom-left, and the identity for the model-view; the matrix mode
// left at GL_MODELVIEW.
void pixelView();

// Destroys the window and shuts GLUT down, so that the X server can go first.
void closeTestWindow();

// A private X server with the test window open for the whole binary.
class GlWindowEnvironment : public XvfbEnvironment {
public:
    void SetUp() override;
    void TearDown() override;
};

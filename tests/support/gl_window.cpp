/*
 * Opens one GLUT test window per process and reads its pixels back, from a GL colour buffer or as
 * the X server shows them. windowId holds the open window between openTestWindow and
 * closeTestWindow, and GlWindowEnvironment calls these after starting and before stopping the X
 * server.
 */
#include "support/gl_window.h"

#include "support/viewer_model.h"
#include "support/x_image.h"

#include <GL/freeglut.h>
#include <GL/glx.h>

namespace {

int windowId = 0;

// freeglut aborts when a window that needs painting has no display callback.
void displayNothing() {}

}  // namespace

int openTestWindow()
{
    // A windowId of 0 marks no open window; once a window is open, later calls return its id.
    if (windowId != 0) return windowId;
    // glutInit wants an argument list it may rewrite; this one holds only the program name.
    int argc = 1;
    char name[] = "gl_tests";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutInitWindowPosition(viewerModel::windowX, viewerModel::windowY);
    glutInitWindowSize(viewerModel::windowWidth, viewerModel::windowHeight);
    windowId = glutCreateWindow(viewerModel::windowTitle);
    glutDisplayFunc(displayNothing);
    const Rgb clear = viewerModel::background;
    glClearColor(clear.r, clear.g, clear.b, 0.0f);
    glViewport(0, 0, viewerModel::windowWidth, viewerModel::windowHeight);
    return windowId;
}

void pixelView()
{
    glViewport(0, 0, viewerModel::windowWidth, viewerModel::windowHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, viewerModel::windowWidth, 0, viewerModel::windowHeight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void closeTestWindow()
{
    if (windowId == 0) return;
    glutDestroyWindow(windowId);
    glutExit();
    windowId = 0;
}

PixelImage readGlBuffer(GLenum buffer, PixelRect rect)
{
    static_assert(sizeof(Rgb) == 3 * sizeof(float), "glReadPixels writes packed GL_RGB floats");
    PixelImage image{rect, {}};
    image.pixels.resize(static_cast<size_t>(rect.width) * static_cast<size_t>(rect.height));
    glFinish();
    glReadBuffer(buffer);
    // Rows of packed floats, with no padding between them.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Rows come bottom-up, as PixelImage keeps them.
    glReadPixels(rect.x, rect.y, rect.width, rect.height, GL_RGB, GL_FLOAT, image.pixels.data());
    // An emptied image fails complete() in the probes, which then report a failed read.
    if (glGetError() != GL_NO_ERROR) image.pixels.clear();
    return image;
}

PixelImage readShownWindow(PixelRect rect)
{
    glFinish();
    Display* display = glXGetCurrentDisplay();
    const Window window = glXGetCurrentDrawable();
    // X rows run down from the top: the same rectangle, flipped, then its rows reversed.
    const PixelRect xRect{rect.x, viewerModel::windowHeight - rect.y - rect.height, rect.width,
                          rect.height};
    const PixelImage shown = readXWindow(display, window, xRect);
    PixelImage image{rect, {}};
    if (shown.pixels.empty()) return image;
    image.pixels.reserve(shown.pixels.size());
    // The last X row is the lowest on screen, so it becomes row 0, as GL's y counts up.
    for (int row = rect.height - 1; row >= 0; --row) {
        const auto first = shown.pixels.begin() + static_cast<long>(row) * rect.width;
        image.pixels.insert(image.pixels.end(), first, first + rect.width);
    }
    return image;
}

void GlWindowEnvironment::SetUp()
{
    XvfbEnvironment::SetUp();
    openTestWindow();
}

void GlWindowEnvironment::TearDown()
{
    // The reverse of SetUp: the window goes before the X server it needs.
    closeTestWindow();
    XvfbEnvironment::TearDown();
}

/*
 * Keeps each GLUT window's size by its window number, read once through glutGet at the first
 * currentWindowSize call and then updated by reshaped. From that call on, the real glutReshapeFunc
 * is handed reshaped, which forwards to the callback the interposed glutReshapeFunc stored; before
 * it, that callback passes straight through.
 */
#include "window_size.h"

#include "preload.h"

#include <GL/freeglut.h>

#include <cstddef>
#include <vector>

namespace {

using Reshape = void (*)(int, int);

struct Window {
    Reshape program = nullptr;  // the program's reshape callback, if it set one
    bool tracked = false;       // its reshapes come through reshaped()
    int width = 0, height = 0;
};

// By GLUT's window number.
Window& window(int id)
{
    static std::vector<Window> windows;
    // Negative numbers share slot 0, and the vector grows to fit any larger number.
    const auto at = static_cast<std::size_t>(id < 0 ? 0 : id);
    if (at >= windows.size()) windows.resize(at + 1);
    return windows[at];
}

void realReshapeFunc(Reshape callback)
{
    static const auto real = nextDefinition<void (*)(Reshape)>("glutReshapeFunc");
    real(callback);
}

void reshaped(int width, int height)
{
    Window& w = window(glutGetWindow());
    w.width = width;
    w.height = height;
    if (w.program != nullptr) w.program(width, height);
    else glViewport(0, 0, width, height);
}

}  // namespace

void currentWindowSize(int& width, int& height)
{
    Window& w = window(glutGetWindow());
    if (!w.tracked) {
        w.width = glutGet(GLUT_WINDOW_WIDTH);
        w.height = glutGet(GLUT_WINDOW_HEIGHT);
        w.tracked = true;
        realReshapeFunc(reshaped);
    }
    width = w.width;
    height = w.height;
}

extern "C" void glutReshapeFunc(Reshape callback)
{
    Window& w = window(glutGetWindow());
    w.program = callback;
    realReshapeFunc(w.tracked ? reshaped : callback);
}

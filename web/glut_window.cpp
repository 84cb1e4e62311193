// GLUT's window and input; see web/glut_window.h.
#include "glut_window.h"

#include "immediate.h"
#include "layer_state.h"

#include <GL/glut.h>
#include <emscripten.h>

namespace {

// The position after the move is the browser's latest, in canvas pixels.
void motionWithPosition(int /*before*/, int /*beforeY*/)
{
    const int x = EM_ASM_INT({ return Browser.mouseX; }, 0);
    const int y = EM_ASM_INT({ return Browser.mouseY; }, 0);
    auto* motion = webState.window.motion;
    if (motion != nullptr) motion(x, y);
}

// Keys as the desktop's GLUT reports them to the keyboard callback: the character typed (as a
// Latin-1 code), control codes with Ctrl, and Backspace, Tab, Enter, Escape and Delete as 8, 9,
// 13, 27 and 127; other keys are not reported.
// clang-format off
EM_JS(void, listenForKeys, (), {
    if (Module.webKeysListened) return;
    Module.webKeysListened = true;
    var named = {Backspace: 8, Tab: 9, Enter: 13, Escape: 27, Delete: 127};
    window.addEventListener('keydown', function(event) {
        var code = -1;
        if (event.key.length == 1) {
            code = event.key.charCodeAt(0);
            if (event.ctrlKey && code >= 64 && code < 128) code &= 31;
        } else if (Object.prototype.hasOwnProperty.call(named, event.key)) {
            code = named[event.key];
        }
        if (code < 0 || code > 255) return;
        event.preventDefault();
        _webKeyPressed(code, Browser.mouseX, Browser.mouseY);
    }, true);
});
// clang-format on

}  // namespace

int webCreateWindow(const char* title)
{
    const int window = glutCreateWindow(title);
    emscripten_set_window_title(title);
    return window;
}

extern "C" EMSCRIPTEN_KEEPALIVE void webKeyPressed(int key, int x, int y)
{
    auto* keyboard = webState.window.keyboard;
    if (keyboard != nullptr) keyboard(static_cast<unsigned char>(key), x, y);
}

void webKeyboardFunc(void (*callback)(unsigned char key, int x, int y))
{
    webState.window.keyboard = callback;
    listenForKeys();
}

void webMotionFunc(void (*callback)(int x, int y))
{
    webState.window.motion = callback;
    glutMotionFunc(callback != nullptr ? motionWithPosition : nullptr);
}

void webSwapBuffers()
{
    webFlush();
    glutSwapBuffers();
}

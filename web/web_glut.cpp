// Bitmap text, the window title and pointer motion of the web layer; see web/web_glut.h.
#define ORVANDEL_WEB_LAYER
#include "web/web_glut.h"

#include <emscripten.h>

#include <cmath>

// GLUT's font handles are the addresses of these; Emscripten's GLUT defines none of them.
void* glutStrokeRoman = nullptr;
void* glutStrokeMonoRoman = nullptr;
void* glutBitmap9By15 = nullptr;
void* glutBitmap8By13 = nullptr;
void* glutBitmapTimesRoman10 = nullptr;
void* glutBitmapTimesRoman24 = nullptr;
void* glutBitmapHelvetica10 = nullptr;
void* glutBitmapHelvetica12 = nullptr;
void* glutBitmapHelvetica18 = nullptr;

namespace {

struct Glyph {
    int advance;
    unsigned short rows[16];  // from 4 below the raster position upwards; bit i is pixel x + i
};

const Glyph glyphs[] = {
#include "web/helvetica10.inc"
};
const int firstGlyph = 32;
const int glyphCount = sizeof glyphs / sizeof glyphs[0];
const int lowestRow = -4;

// The raster position in window pixels, whether it lies in view, and its colour.
double rasterX = 0;
double rasterY = 0;
bool rasterValid = true;
GLfloat rasterColour[4] = {1, 1, 1, 1};

void (*motionCallback)(int, int) = nullptr;

// Emscripten's GLUT hands the motion callback the pointer's position before the move; the
// position after it is the browser's latest, in canvas pixels.
void motionWithPosition(int /*before*/, int /*beforeY*/)
{
    const int x = EM_ASM_INT({ return Browser.mouseX; }, 0);
    const int y = EM_ASM_INT({ return Browser.mouseY; }, 0);
    if (motionCallback != nullptr) motionCallback(x, y);
}

void (*keyboardCallback)(unsigned char, int, int) = nullptr;

// Keys as the desktop's GLUT reports them to the keyboard callback: the character typed (as a
// Latin-1 code), control codes with Ctrl, and Backspace, Tab, Enter, Escape and Delete as 8, 9,
// 13, 27 and 127; other keys (arrows, function keys) are not reported. Emscripten's GLUT works
// the code out of the key's number, which loses shifted symbols, Ctrl, Delete and Backspace.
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

const Glyph* glyphFor(int character)
{
    const int index = character - firstGlyph;
    return index >= 0 && index < glyphCount ? &glyphs[index] : nullptr;
}

}  // namespace

void webRasterPos3f(GLfloat x, GLfloat y, GLfloat z)
{
    GLfloat modelView[16], projection[16];
    GLint viewport[4];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    glGetFloatv(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    const double object[4] = {x, y, z, 1};
    double eye[4], clip[4];
    for (int row = 0; row < 4; ++row)
        eye[row] = modelView[row] * object[0] + modelView[4 + row] * object[1] +
                   modelView[8 + row] * object[2] + modelView[12 + row] * object[3];
    for (int row = 0; row < 4; ++row)
        clip[row] = projection[row] * eye[0] + projection[4 + row] * eye[1] +
                    projection[8 + row] * eye[2] + projection[12 + row] * eye[3];
    // As in GL, a position outside the view volume draws no text.
    rasterValid = clip[3] > 0;
    for (int i = 0; i < 3; ++i) rasterValid = rasterValid && std::fabs(clip[i]) <= clip[3];
    if (rasterValid) {
        rasterX = viewport[0] + (clip[0] / clip[3] + 1) * viewport[2] / 2;
        rasterY = viewport[1] + (clip[1] / clip[3] + 1) * viewport[3] / 2;
    }
    const GLfloat* colour = webCurrentColour();
    for (int i = 0; i < 4; ++i) rasterColour[i] = colour[i];
}

void webRasterPos2f(GLfloat x, GLfloat y) { webRasterPos3f(x, y, 0); }

int webCreateWindow(const char* title)
{
    const int window = glutCreateWindow(title);
    emscripten_set_window_title(title);
    return window;
}

extern "C" EMSCRIPTEN_KEEPALIVE void webKeyPressed(int key, int x, int y)
{
    if (keyboardCallback != nullptr) keyboardCallback(static_cast<unsigned char>(key), x, y);
}

void webKeyboardFunc(void (*callback)(unsigned char key, int x, int y))
{
    keyboardCallback = callback;
    listenForKeys();
}

void webMotionFunc(void (*callback)(int x, int y))
{
    motionCallback = callback;
    glutMotionFunc(callback != nullptr ? motionWithPosition : nullptr);
}

void webBitmapCharacter(void* /*font*/, int character)
{
    const Glyph* glyph = glyphFor(character);
    if (glyph == nullptr || !rasterValid) return;
    bool blank = true;
    for (unsigned short bits : glyph->rows) blank = blank && bits == 0;
    if (blank) {
        rasterX += glyph->advance;
        return;
    }
    // Rounded, as the desktop's GL places bitmaps.
    const int left = static_cast<int>(std::floor(rasterX + 0.5));
    const int bottom = static_cast<int>(std::floor(rasterY + 0.5));
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLint mode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &mode);

    // Each run of set pixels in a row becomes a rectangle of two triangles in window pixels.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(viewport[0], viewport[0] + viewport[2], viewport[1], viewport[1] + viewport[3], -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glBegin(GL_TRIANGLES);
    for (int row = 0; row < 16; ++row) {
        const unsigned bits = glyph->rows[row];
        for (int i = 0; i < 16;) {
            if ((bits & (1u << i)) == 0) {
                ++i;
                continue;
            }
            int end = i;
            while (end < 16 && (bits & (1u << end)) != 0) ++end;
            const auto x0 = static_cast<GLfloat>(left + i);
            const auto x1 = static_cast<GLfloat>(left + end);
            const auto y0 = static_cast<GLfloat>(bottom + lowestRow + row);
            const GLfloat y1 = y0 + 1;
            const GLfloat corners[6][2] = {{x0, y0}, {x1, y0}, {x1, y1},
                                           {x0, y0}, {x1, y1}, {x0, y1}};
            for (const auto& corner : corners) {
                glColor4f(rasterColour[0] + 0.5f / 255, rasterColour[1] + 0.5f / 255,
                          rasterColour[2] + 0.5f / 255, rasterColour[3]);
                glVertex3f(corner[0], corner[1], 0);
            }
            i = end;
        }
    }
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(static_cast<GLenum>(mode));
    rasterX += glyph->advance;
}

int webBitmapWidth(void* /*font*/, int character)
{
    const Glyph* glyph = glyphFor(character);
    return glyph != nullptr ? glyph->advance : 0;
}

int webBitmapLength(void* font, const unsigned char* text)
{
    int length = 0;
    for (const unsigned char* c = text; *c != '\0'; ++c) length += webBitmapWidth(font, *c);
    return length;
}

// The web layer's state, all of it in one record: the run being collected, the current vertex
// attributes, the matrices read for the run, lighting, the raster position and the window's
// callbacks. Each field starts as GL (and GLUT) starts it, and webReset puts every field back
// there. For the layer's sources and its tests only (web.h does not include it), so the names
// stay out of the drawings built against the layer.
#pragma once

#include <GL/gl.h>

#include <cstddef>
#include <vector>

// What the emulation is handed: a position (w 1 but for window-placed vertices and a drawing's
// own glVertex4f), a colour in bytes and a texture coordinate, interleaved, which it uploads in
// one piece.
struct WebVertex {
    GLfloat position[4];
    GLubyte colour[4];
    GLfloat texCoord[2];
};

// The kind of primitive a run holds (web/immediate.h).
enum class WebKind { none, triangles, lines, points, window };

// The matrices and viewport a run is drawn with, read from the emulation when first needed
// after a flush (every call that changes them flushes first).
struct WebView {
    GLfloat modelView[16];
    GLfloat projection[16];
    GLfloat normals[9];   // the model-view's inverse transpose, which carries normals to the eye
    GLfloat viewport[4];  // x, y, width and height in window pixels
};

struct WebImmediate {
    // The run: each vertex once, and the primitives as indices into them, in the order given.
    std::vector<WebVertex> batch;
    std::vector<GLushort> batchIndices;
    WebKind batchKind = WebKind::none;
    // Whether a flush at the end of the browser task is asked for already.
    bool flushAsked = false;

    // The block being collected.
    GLenum primitiveMode = GL_POINTS;
    bool collecting = false;
    std::vector<WebVertex> primitive;
    // The block's primitives as indices into it, kept between blocks for its room alone.
    std::vector<std::size_t> blockIndices;

    // White, normal +z, texture coordinate (0, 0), lines and points a pixel wide.
    GLfloat colour[4] = {1, 1, 1, 1};
    GLubyte colourBytes[4] = {255, 255, 255, 255};
    bool colourSent = true;  // whether the emulation's current colour is the layer's
    GLfloat normal[3] = {0, 0, 1};
    GLfloat texCoord[2] = {0, 0};
    // GL_TEXTURE_2D, kept here as well as in the emulation: a run drawn with it on carries its
    // texture coordinates (every change of it, or of a texture, draws the run first).
    bool texturing = false;
    GLfloat lineWidth = 1;
    GLfloat pointSize = 1;
};

// A light as the layer models it: off, no ambient, no diffuse, from +z.
struct WebLight {
    bool enabled = false;
    GLfloat ambient[4] = {0, 0, 0, 1};
    GLfloat diffuse[4] = {0, 0, 0, 1};
    GLfloat position[4] = {0, 0, 1, 0};  // in eye coordinates
};

struct WebLighting {
    bool lighting = false;
    bool colourMaterial = false;
    bool normalise = false;
    GLfloat modelAmbient[4] = {0.2f, 0.2f, 0.2f, 1};
    // Light 0 is white; the others keep the dark defaults above.
    WebLight lights[8] = {{false, {0, 0, 0, 1}, {1, 1, 1, 1}, {0, 0, 1, 0}}};
};

// The raster position in window pixels, its depth in normalised device coordinates, whether it
// lies in view, and its colour: GL's (0, 0) at the near plane, in white.
struct WebRaster {
    double x = 0;
    double y = 0;
    GLfloat z = -1;
    bool valid = true;
    GLubyte colour[4] = {255, 255, 255, 255};
};

// The callbacks a drawing registered (none until it does).
struct WebCallbacks {
    void (*keyboard)(unsigned char key, int x, int y) = nullptr;
    void (*motion)(int x, int y) = nullptr;
};

struct WebState {
    WebImmediate immediate;
    WebView view{};  // see web/view.h
    bool viewKnown = false;
    WebLighting lighting;
    WebRaster raster;
    WebCallbacks window;
};

extern WebState webState;

// Puts every field of the layer's state back to its start, GL's defaults; a run not yet drawn
// is dropped. The emulation's own state is left as it is.
void webReset();

// Immediate mode in batches; see web/immediate.h.
#include "immediate.h"

#include "layer_math.h"
#include "lighting.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <vector>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace {

// What the emulation is handed: a position (w 1 but for window-placed vertices and a drawing's
// own glVertex4f) and a colour in bytes, interleaved, which it uploads in one piece.
struct BatchVertex {
    GLfloat position[4];
    GLubyte colour[4];
};

enum class Kind { none, triangles, lines, points, window };

// A run's vertices are indexed in 16 bits; the emulation uploads a draw's vertices and its
// indices through buffers of 2 MiB at most.
const std::size_t vertexCapacity = 65536;
const std::size_t indexCapacity = 3 * vertexCapacity;

// The run: each vertex once, and the primitives as indices into them, in the order given.
std::vector<BatchVertex> batch;
std::vector<GLushort> batchIndices;
Kind batchKind = Kind::none;

// The block being collected.
GLenum primitiveMode = GL_POINTS;
bool collecting = false;
std::vector<BatchVertex> primitive;

// GL's defaults: white, normal +z, lines and points a pixel wide.
GLfloat currentColour[4] = {1, 1, 1, 1};
GLubyte currentBytes[4] = {255, 255, 255, 255};
bool colourSent = true;  // whether the emulation's current colour is the layer's
GLfloat currentNormal[3] = {0, 0, 1};
GLfloat lineWidth = 1;
GLfloat pointSize = 1;

WebView view;
bool viewKnown = false;

#if defined(__EMSCRIPTEN__)
// A microtask runs when the task that drew returns, before the browser shows the canvas.
EM_JS(void, flushAtEndOfTask, (), { queueMicrotask(function() { _webFlush(); }); });
#else
void flushAtEndOfTask() {}
#endif
bool flushAsked = false;

GLenum drawMode(Kind kind)
{
    if (kind == Kind::lines) return GL_LINES;
    if (kind == Kind::points) return GL_POINTS;
    return GL_TRIANGLES;
}

void drawBatch()
{
    if (batch.empty()) return;
    GLint matrixMode = GL_MODELVIEW;
    if (batchKind == Kind::window) {
        // Window-placed vertices are already in normalised device coordinates.
        glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
    }
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(4, GL_FLOAT, sizeof(BatchVertex), batch.data()->position);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(BatchVertex), batch.data()->colour);
    glDrawRangeElements(drawMode(batchKind), 0, static_cast<GLuint>(batch.size() - 1),
                        static_cast<GLsizei>(batchIndices.size()), GL_UNSIGNED_SHORT,
                        batchIndices.data());
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    if (batchKind == Kind::window) {
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(static_cast<GLenum>(matrixMode));
    }
    batch.clear();
    batchIndices.clear();
    batchKind = Kind::none;
}

// Makes room in the run for `vertices` more vertices and `indices` more indices of `kind`,
// drawing the run first if it holds another kind or has no room left.
void reserve(Kind kind, std::size_t vertices, std::size_t indices)
{
    if (batchKind != kind || batch.size() + vertices > vertexCapacity ||
        batchIndices.size() + indices > indexCapacity)
        drawBatch();
    batchKind = kind;
    if (!flushAsked) {
        flushAsked = true;
        flushAtEndOfTask();
    }
}

// Adds the primitives `local` (indices into v, `group` a primitive) to the run: the vertices
// once, where they fit a run; a block larger than a run a primitive at a time.
void addIndexed(Kind kind, const BatchVertex* v, std::size_t n,
                const std::vector<std::size_t>& local, std::size_t group)
{
    if (local.empty()) return;
    if (n <= vertexCapacity && local.size() <= indexCapacity) {
        reserve(kind, n, local.size());
        const std::size_t base = batch.size();
        batch.insert(batch.end(), v, v + n);
        for (std::size_t i : local) batchIndices.push_back(static_cast<GLushort>(base + i));
        return;
    }
    for (std::size_t first = 0; first + group <= local.size(); first += group) {
        reserve(kind, group, group);
        for (std::size_t k = first; k < first + group; ++k) {
            batchIndices.push_back(static_cast<GLushort>(batch.size()));
            batch.push_back(v[local[k]]);
        }
    }
}

// Where a vertex lands: its clip coordinates, and from them its window coordinates (x and y in
// pixels, z in normalised device coordinates).
void toClip(const BatchVertex& v, GLfloat clip[4])
{
    GLfloat eye[4];
    webTransform(webView().modelView, v.position, eye);
    webTransform(webView().projection, eye, clip);
}

void toWindow(const GLfloat clip[4], GLfloat window[3])
{
    const GLfloat* viewport = webView().viewport;
    window[0] = viewport[0] + (clip[0] / clip[3] + 1) * viewport[2] / 2;
    window[1] = viewport[1] + (clip[1] / clip[3] + 1) * viewport[3] / 2;
    window[2] = clip[2] / clip[3];
}

BatchVertex windowVertex(GLfloat x, GLfloat y, GLfloat ndcZ, const GLubyte colour[4])
{
    const GLfloat* viewport = webView().viewport;
    BatchVertex v{
        {(x - viewport[0]) * 2 / viewport[2] - 1, (y - viewport[1]) * 2 / viewport[3] - 1, ndcZ, 1},
        {colour[0], colour[1], colour[2], colour[3]}};
    return v;
}

// A quad of window-placed corners, as the triangles 0 1 2 and 0 2 3.
void addWindowQuad(const BatchVertex corners[4])
{
    reserve(Kind::window, 4, 6);
    const std::size_t base = batch.size();
    batch.insert(batch.end(), corners, corners + 4);
    for (std::size_t i : {0, 1, 2, 0, 2, 3})
        batchIndices.push_back(static_cast<GLushort>(base + i));
}

// Clips the segment a..b (clip coordinates) to the view volume, as GL clips a line before it
// widens it; false if nothing is left. ta and tb are where the ends now lie along it.
bool clipSegment(const GLfloat a[4], const GLfloat b[4], GLfloat& ta, GLfloat& tb)
{
    ta = 0;
    tb = 1;
    for (int axis = 0; axis < 3; ++axis)
        for (GLfloat sign : {1.0f, -1.0f}) {
            // Inside where w - sign * c >= 0.
            const GLfloat da = a[3] - sign * a[axis], db = b[3] - sign * b[axis];
            if (da < 0 && db < 0) return false;
            if (da < 0) ta = std::max(ta, da / (da - db));
            if (db < 0) tb = std::min(tb, da / (da - db));
        }
    return ta < tb;
}

// A line wider than a pixel: the parallelogram GL rasterises, the segment moved half the width
// each way along the window's y for a line more across than up, along x otherwise.
void addWideLine(const BatchVertex& a, const BatchVertex& b)
{
    GLfloat ca[4], cb[4], ta = 0, tb = 1;
    toClip(a, ca);
    toClip(b, cb);
    if (!clipSegment(ca, cb, ta, tb)) return;
    GLfloat ends[2][4];
    for (int i = 0; i < 4; ++i) {
        ends[0][i] = ca[i] + (cb[i] - ca[i]) * ta;
        ends[1][i] = ca[i] + (cb[i] - ca[i]) * tb;
    }
    if (!(ends[0][3] > 0 && ends[1][3] > 0)) return;
    GLfloat wa[3], wb[3];
    toWindow(ends[0], wa);
    toWindow(ends[1], wb);
    const GLfloat half = lineWidth / 2;
    const bool acrossMore = std::fabs(wb[0] - wa[0]) >= std::fabs(wb[1] - wa[1]);
    const GLfloat dx = acrossMore ? 0 : half, dy = acrossMore ? half : 0;
    const BatchVertex corners[4] = {
        windowVertex(wa[0] - dx, wa[1] - dy, wa[2], a.colour),
        windowVertex(wb[0] - dx, wb[1] - dy, wb[2], b.colour),
        windowVertex(wb[0] + dx, wb[1] + dy, wb[2], b.colour),
        windowVertex(wa[0] + dx, wa[1] + dy, wa[2], a.colour),
    };
    addWindowQuad(corners);
}

// A point larger than a pixel: the square of whole pixels GL rasterises, centred on a pixel's
// middle for an odd size and on a pixel corner for an even one. Clipped by its centre.
void addLargePoint(const BatchVertex& p, GLfloat size)
{
    GLfloat clip[4], w[3];
    toClip(p, clip);
    if (!(clip[3] > 0)) return;
    for (int i = 0; i < 3; ++i)
        if (std::fabs(clip[i]) > clip[3]) return;
    toWindow(clip, w);
    const bool odd = std::fmod(size, 2.0f) == 1;
    const GLfloat cx = odd ? std::floor(w[0]) + 0.5f : std::floor(w[0] + 0.5f);
    const GLfloat cy = odd ? std::floor(w[1]) + 0.5f : std::floor(w[1] + 0.5f);
    const GLfloat half = size / 2;
    const BatchVertex corners[4] = {
        windowVertex(cx - half, cy - half, w[2], p.colour),
        windowVertex(cx + half, cy - half, w[2], p.colour),
        windowVertex(cx + half, cy + half, w[2], p.colour),
        windowVertex(cx - half, cy + half, w[2], p.colour),
    };
    addWindowQuad(corners);
}

// The primitives of a block of `mode` with n vertices, as indices into them: segments for the
// lines, triangles for the filled forms. An incomplete last primitive is left out, as GL leaves
// it out.
void primitiveIndices(GLenum mode, std::size_t n, std::vector<std::size_t>& out)
{
    out.clear();
    auto add = [&out](std::initializer_list<std::size_t> indices) {
        out.insert(out.end(), indices);
    };
    switch (mode) {
    case GL_POINTS:
        for (std::size_t i = 0; i < n; ++i) add({i});
        break;
    case GL_LINES:
        for (std::size_t i = 0; i + 1 < n; i += 2) add({i, i + 1});
        break;
    case GL_LINE_STRIP:
    case GL_LINE_LOOP:
        for (std::size_t i = 0; i + 1 < n; ++i) add({i, i + 1});
        if (mode == GL_LINE_LOOP && n > 1) add({n - 1, 0});
        break;
    case GL_TRIANGLES:
        for (std::size_t i = 0; i + 2 < n; i += 3) add({i, i + 1, i + 2});
        break;
    case GL_TRIANGLE_STRIP:
    case GL_QUAD_STRIP:  // a quad strip is the triangle strip of its pairs of vertices
        for (std::size_t i = 0; i + 2 < (mode == GL_QUAD_STRIP ? n - n % 2 : n); ++i) {
            // Every other triangle turned back, so that all keep the strip's winding.
            if (i % 2 == 0) add({i, i + 1, i + 2});
            else add({i + 1, i, i + 2});
        }
        break;
    case GL_TRIANGLE_FAN:
    case GL_POLYGON:  // convex: the fan covers the polygon's pixels
        for (std::size_t i = 1; i + 1 < n; ++i) add({0, i, i + 1});
        break;
    case GL_QUADS:
        for (std::size_t i = 0; i + 3 < n; i += 4) add({i, i + 1, i + 2, i, i + 2, i + 3});
        break;
    default: break;
    }
}

void addPrimitive(GLenum mode, const std::vector<BatchVertex>& v)
{
    static std::vector<std::size_t> local;
    primitiveIndices(mode, v.size(), local);
    const bool lines = mode == GL_LINES || mode == GL_LINE_STRIP || mode == GL_LINE_LOOP;
    if (mode == GL_POINTS) {
        const GLfloat size = std::max(1.0f, std::floor(pointSize + 0.5f));
        if (size == 1) addIndexed(Kind::points, v.data(), v.size(), local, 1);
        else
            for (const BatchVertex& p : v) addLargePoint(p, size);
    } else if (lines) {
        if (lineWidth <= 1) addIndexed(Kind::lines, v.data(), v.size(), local, 2);
        else
            for (std::size_t i = 0; i + 1 < local.size(); i += 2)
                addWideLine(v[local[i]], v[local[i + 1]]);
    } else {
        addIndexed(Kind::triangles, v.data(), v.size(), local, 3);
    }
}

}  // namespace

extern "C"
#if defined(__EMSCRIPTEN__)
    EMSCRIPTEN_KEEPALIVE
#endif
    void
    webFlush()
{
    drawBatch();
    flushAsked = false;
    viewKnown = false;
    if (!colourSent) {
        // The emulation's own current colour, for what a drawing draws past the layer.
        glColor4f(currentColour[0], currentColour[1], currentColour[2], currentColour[3]);
        colourSent = true;
    }
}

const WebView& webView()
{
    if (!viewKnown) {
        glGetFloatv(GL_MODELVIEW_MATRIX, view.modelView);
        glGetFloatv(GL_PROJECTION_MATRIX, view.projection);
        GLint viewport[4];
        glGetIntegerv(GL_VIEWPORT, viewport);
        for (int i = 0; i < 4; ++i) view.viewport[i] = static_cast<GLfloat>(viewport[i]);
        webNormalMatrix(view.modelView, view.normals);
        viewKnown = true;
    }
    return view;
}

void webBegin(GLenum mode)
{
    primitiveMode = mode;
    collecting = true;
    primitive.clear();
}

void webEnd()
{
    if (!collecting) return;
    collecting = false;
    addPrimitive(primitiveMode, primitive);
    primitive.clear();
}

void webVertex4f(GLfloat x, GLfloat y, GLfloat z, GLfloat w)
{
    if (!collecting) return;
    BatchVertex v{{x, y, z, w},
                  {currentBytes[0], currentBytes[1], currentBytes[2], currentBytes[3]}};
    if (webLightingOn()) {
        const WebView& seen = webView();
        GLfloat lit[4];
        webLitColour(v.position, currentNormal, currentColour, seen.modelView, seen.normals, lit);
        webColourBytes(lit, v.colour);
    }
    primitive.push_back(v);
}

void webColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    currentColour[0] = r;
    currentColour[1] = g;
    currentColour[2] = b;
    currentColour[3] = a;
    webColourBytes(currentColour, currentBytes);
    colourSent = false;
}

void webNormal3f(GLfloat x, GLfloat y, GLfloat z)
{
    currentNormal[0] = x;
    currentNormal[1] = y;
    currentNormal[2] = z;
}

const GLfloat* webCurrentColour() { return currentColour; }

void webLineWidth(GLfloat width)
{
    webFlush();
    // As the desktop's GL: no narrower than a pixel.
    lineWidth = std::max(1.0f, width);
    glLineWidth(width);
}

void webPointSize(GLfloat size)
{
    webFlush();
    pointSize = size;
    // The emulation draws the one-pixel points; larger ones are squares here.
    glPointSize(1);
}

void webWindowRectangle(GLfloat x0, GLfloat y0, GLfloat x1, GLfloat y1, GLfloat ndcZ,
                        const GLubyte colour[4])
{
    const BatchVertex corners[4] = {
        windowVertex(x0, y0, ndcZ, colour),
        windowVertex(x1, y0, ndcZ, colour),
        windowVertex(x1, y1, ndcZ, colour),
        windowVertex(x0, y1, ndcZ, colour),
    };
    addWindowQuad(corners);
}

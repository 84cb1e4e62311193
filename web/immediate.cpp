// Immediate mode in batches; see web/immediate.h.
#include "immediate.h"

#include "layer_math.h"
#include "layer_state.h"
#include "lighting.h"
#include "view.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <vector>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

namespace {

// A run's vertices are indexed in 16 bits; the emulation uploads a draw's vertices and its
// indices through buffers of 2 MiB at most.
const std::size_t vertexCapacity = 65536;
const std::size_t indexCapacity = 3 * vertexCapacity;

WebImmediate& state() { return webState.immediate; }

#if defined(__EMSCRIPTEN__)
// A microtask runs when the task that drew returns, before the browser shows the canvas.
EM_JS(void, flushAtEndOfTask, (), { queueMicrotask(function() { _webFlush(); }); });
#else
void flushAtEndOfTask() {}
#endif

GLenum drawMode(WebKind kind)
{
    if (kind == WebKind::lines) return GL_LINES;
    if (kind == WebKind::points) return GL_POINTS;
    return GL_TRIANGLES;
}

void drawBatch()
{
    WebImmediate& s = state();
    if (s.batch.empty()) return;
    GLint matrixMode = GL_MODELVIEW;
    if (s.batchKind == WebKind::window) {
        // Window-placed vertices are already in normalised device coordinates.
        glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
    }
    // Window-placed triangles are drawn untextured whatever is bound (web/immediate.h).
    const bool textured = s.texturing && s.batchKind != WebKind::window;
    const bool untextured = s.texturing && !textured;
    if (untextured) glDisable(GL_TEXTURE_2D);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(4, GL_FLOAT, sizeof(WebVertex), s.batch.data()->position);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(WebVertex), s.batch.data()->colour);
    if (textured) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, sizeof(WebVertex), s.batch.data()->texCoord);
    }
    glDrawRangeElements(drawMode(s.batchKind), 0, static_cast<GLuint>(s.batch.size() - 1),
                        static_cast<GLsizei>(s.batchIndices.size()), GL_UNSIGNED_SHORT,
                        s.batchIndices.data());
    if (textured) glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    if (untextured) glEnable(GL_TEXTURE_2D);
    if (s.batchKind == WebKind::window) {
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(static_cast<GLenum>(matrixMode));
    }
    s.batch.clear();
    s.batchIndices.clear();
    s.batchKind = WebKind::none;
}

// Makes room in the run for `vertices` more vertices and `indices` more indices of `kind`,
// drawing the run first if it holds another kind or has no room left.
void reserve(WebKind kind, std::size_t vertices, std::size_t indices)
{
    WebImmediate& s = state();
    if (s.batchKind != kind || s.batch.size() + vertices > vertexCapacity ||
        s.batchIndices.size() + indices > indexCapacity)
        drawBatch();
    s.batchKind = kind;
    if (!s.flushAsked) {
        s.flushAsked = true;
        flushAtEndOfTask();
    }
}

// Adds the primitives `local` (indices into v, `group` a primitive) to the run: the vertices
// once, where they fit a run; a block larger than a run a primitive at a time.
void addIndexed(WebKind kind, const WebVertex* v, std::size_t n,
                const std::vector<std::size_t>& local, std::size_t group)
{
    if (local.empty()) return;
    WebImmediate& s = state();
    if (n <= vertexCapacity && local.size() <= indexCapacity) {
        reserve(kind, n, local.size());
        const std::size_t base = s.batch.size();
        s.batch.insert(s.batch.end(), v, v + n);
        for (std::size_t i : local) s.batchIndices.push_back(static_cast<GLushort>(base + i));
        return;
    }
    for (std::size_t first = 0; first + group <= local.size(); first += group) {
        reserve(kind, group, group);
        for (std::size_t k = first; k < first + group; ++k) {
            s.batchIndices.push_back(static_cast<GLushort>(s.batch.size()));
            s.batch.push_back(v[local[k]]);
        }
    }
}

// Where a vertex lands: its clip coordinates, and from them its window coordinates (x and y in
// pixels, z in normalised device coordinates).
void toClip(const WebVertex& v, GLfloat clip[4])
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

WebVertex windowVertex(GLfloat x, GLfloat y, GLfloat ndcZ, const GLubyte colour[4])
{
    const GLfloat* viewport = webView().viewport;
    WebVertex v{
        {(x - viewport[0]) * 2 / viewport[2] - 1, (y - viewport[1]) * 2 / viewport[3] - 1, ndcZ, 1},
        {colour[0], colour[1], colour[2], colour[3]},
        {0, 0}};
    return v;
}

// A quad of window-placed corners, as the triangles 0 1 2 and 0 2 3.
void addWindowQuad(const WebVertex corners[4])
{
    reserve(WebKind::window, 4, 6);
    WebImmediate& s = state();
    const std::size_t base = s.batch.size();
    s.batch.insert(s.batch.end(), corners, corners + 4);
    for (std::size_t i : {0, 1, 2, 0, 2, 3})
        s.batchIndices.push_back(static_cast<GLushort>(base + i));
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
void addWideLine(const WebVertex& a, const WebVertex& b)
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
    const GLfloat half = state().lineWidth / 2;
    const bool acrossMore = std::fabs(wb[0] - wa[0]) >= std::fabs(wb[1] - wa[1]);
    const GLfloat dx = acrossMore ? 0 : half, dy = acrossMore ? half : 0;
    const WebVertex corners[4] = {
        windowVertex(wa[0] - dx, wa[1] - dy, wa[2], a.colour),
        windowVertex(wb[0] - dx, wb[1] - dy, wb[2], b.colour),
        windowVertex(wb[0] + dx, wb[1] + dy, wb[2], b.colour),
        windowVertex(wa[0] + dx, wa[1] + dy, wa[2], a.colour),
    };
    addWindowQuad(corners);
}

// A point larger than a pixel: the square of whole pixels GL rasterises, centred on a pixel's
// middle for an odd size and on a pixel corner for an even one. Clipped by its centre.
void addLargePoint(const WebVertex& p, GLfloat size)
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
    const WebVertex corners[4] = {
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

void addPrimitive(GLenum mode, const std::vector<WebVertex>& v)
{
    WebImmediate& s = state();
    std::vector<std::size_t>& local = s.blockIndices;
    primitiveIndices(mode, v.size(), local);
    const bool lines = mode == GL_LINES || mode == GL_LINE_STRIP || mode == GL_LINE_LOOP;
    if (mode == GL_POINTS) {
        const GLfloat size = std::max(1.0f, std::floor(s.pointSize + 0.5f));
        if (size == 1) addIndexed(WebKind::points, v.data(), v.size(), local, 1);
        else
            for (const WebVertex& p : v) addLargePoint(p, size);
    } else if (lines) {
        if (s.lineWidth <= 1) addIndexed(WebKind::lines, v.data(), v.size(), local, 2);
        else
            for (std::size_t i = 0; i + 1 < local.size(); i += 2)
                addWideLine(v[local[i]], v[local[i + 1]]);
    } else {
        addIndexed(WebKind::triangles, v.data(), v.size(), local, 3);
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
    WebImmediate& s = state();
    s.flushAsked = false;
    webState.viewKnown = false;
    if (!s.colourSent) {
        // The emulation's own current colour, for what a drawing draws past the layer.
        glColor4f(s.colour[0], s.colour[1], s.colour[2], s.colour[3]);
        s.colourSent = true;
    }
}

void webBegin(GLenum mode)
{
    WebImmediate& s = state();
    s.primitiveMode = mode;
    s.collecting = true;
    s.primitive.clear();
}

void webEnd()
{
    WebImmediate& s = state();
    if (!s.collecting) return;
    s.collecting = false;
    addPrimitive(s.primitiveMode, s.primitive);
    s.primitive.clear();
}

void webVertex4f(GLfloat x, GLfloat y, GLfloat z, GLfloat w)
{
    WebImmediate& s = state();
    if (!s.collecting) return;
    WebVertex v{{x, y, z, w},
                {s.colourBytes[0], s.colourBytes[1], s.colourBytes[2], s.colourBytes[3]},
                {s.texCoord[0], s.texCoord[1]}};
    if (webState.lighting.lighting) {
        const WebView& seen = webView();
        GLfloat lit[4];
        webLitColour(v.position, s.normal, s.colour, seen.modelView, seen.normals, lit);
        webColourBytes(lit, v.colour);
    }
    s.primitive.push_back(v);
}

void webColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    WebImmediate& s = state();
    s.colour[0] = r;
    s.colour[1] = g;
    s.colour[2] = b;
    s.colour[3] = a;
    webColourBytes(s.colour, s.colourBytes);
    s.colourSent = false;
}

void webTexCoord2f(GLfloat s, GLfloat t)
{
    GLfloat* texCoord = state().texCoord;
    texCoord[0] = s;
    texCoord[1] = t;
}

void webTexParameteri(GLenum target, GLenum pname, GLint param)
{
    webFlush();
    // GL 1.1's GL_CLAMP is no WebGL wrap mode, whose refusal would leave the texture repeating
    // (and one of a size not a power of two unusable): the nearest there is, the edge's texels.
    const bool wrap = pname == GL_TEXTURE_WRAP_S || pname == GL_TEXTURE_WRAP_T;
    glTexParameteri(target, pname, wrap && param == GL_CLAMP ? GL_CLAMP_TO_EDGE : param);
}

void webNormal3f(GLfloat x, GLfloat y, GLfloat z)
{
    GLfloat* normal = state().normal;
    normal[0] = x;
    normal[1] = y;
    normal[2] = z;
}

void webLineWidth(GLfloat width)
{
    webFlush();
    // As the desktop's GL: no narrower than a pixel.
    state().lineWidth = std::max(1.0f, width);
    glLineWidth(width);
}

void webPointSize(GLfloat size)
{
    webFlush();
    state().pointSize = size;
    // The emulation draws the one-pixel points; larger ones are squares here.
    glPointSize(1);
}

void webWindowRectangle(GLfloat x0, GLfloat y0, GLfloat x1, GLfloat y1, GLfloat ndcZ,
                        const GLubyte colour[4])
{
    const WebVertex corners[4] = {
        windowVertex(x0, y0, ndcZ, colour),
        windowVertex(x1, y0, ndcZ, colour),
        windowVertex(x1, y1, ndcZ, colour),
        windowVertex(x0, y1, ndcZ, colour),
    };
    addWindowQuad(corners);
}

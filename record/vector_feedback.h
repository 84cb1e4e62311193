// What frame K leaves in the vector recorder's feedback buffer, and how it is read back. The
// frame is drawn into a feedback buffer of the recorder's own (GL_3D_COLOR, window coordinates),
// with marks put among the primitives by pass-through tokens: the state feedback does not keep
// (the depth test, texturing, stipple, line width, point size) at each change, and where a text
// goes. Reading the buffer once decides how the page is sorted; reading it again replays it.
#pragma once

#include <GL/gl.h>

namespace vector_feedback {

// A mark is two pass-through tokens: markBase + its kind, then its value. Far from the small
// whole numbers a program would pass through itself, and exact as a float.
constexpr GLfloat markBase = 1 << 22;

enum class Mark {
    depthTest = 1,  // value 0 or 1
    texture,        // any of the texture targets enabled
    lineStipple,
    polygonStipple,
    lineWidth,  // value: the width
    pointSize,  // value: the size
    text,       // value: the index of the text in the frame's texts
    inText,     // value 1 while a bitmap font draws its glyphs, 0 after
};

// Puts a mark in the feedback buffer; nothing outside feedback mode.
inline void mark(Mark kind, GLfloat value)
{
    glPassThrough(markBase + static_cast<GLfloat>(kind));
    glPassThrough(value);
}

// The state the marks carry, at a point in the buffer.
struct MarkedState {
    bool depthTest = false, texture = false, lineStipple = false, polygonStipple = false;
    bool inText = false;
};

// One primitive of the buffer: its feedback token, its vertices (x, y, z, r, g, b, a each) and
// the marked state it was drawn in.
struct Primitive {
    GLenum token;  // GL_POINT_TOKEN, GL_LINE_TOKEN, GL_LINE_RESET_TOKEN, GL_POLYGON_TOKEN,
                   // GL_BITMAP_TOKEN, GL_DRAW_PIXEL_TOKEN or GL_COPY_PIXEL_TOKEN
    int vertexCount;
    const GLfloat* vertices;
    const MarkedState& state;
};

constexpr int vertexFloats = 7;  // GL_3D_COLOR in RGBA mode

// Walks the buffer's count floats in order: onPrimitive(const Primitive&) for each primitive,
// onMark(Mark, GLfloat value, const MarkedState& after) for each mark. A buffer cut short ends
// the walk at the last whole token.
template <typename OnPrimitive, typename OnMark>
void walk(const GLfloat* data, GLint count, OnPrimitive&& onPrimitive, OnMark&& onMark)
{
    MarkedState state;
    GLint i = 0;
    auto vertices = [&](GLenum token, int n) {
        if (i + n * vertexFloats > count) {
            i = count;
            return;
        }
        onPrimitive(Primitive{token, n, data + i, state});
        i += n * vertexFloats;
    };
    while (i < count) {
        const auto token = static_cast<GLenum>(data[i++]);
        switch (token) {
        case GL_POINT_TOKEN:
        case GL_BITMAP_TOKEN:
        case GL_DRAW_PIXEL_TOKEN:
        case GL_COPY_PIXEL_TOKEN: vertices(token, 1); break;
        case GL_LINE_TOKEN:
        case GL_LINE_RESET_TOKEN: vertices(token, 2); break;
        case GL_POLYGON_TOKEN: {
            if (i >= count) return;
            const int n = static_cast<int>(data[i++]);
            vertices(token, n);
            break;
        }
        case GL_PASS_THROUGH_TOKEN: {
            if (i >= count) return;
            const GLfloat kind = data[i++] - markBase;
            // A mark's value follows as a pass-through of its own.
            if (kind < 1 || kind > static_cast<GLfloat>(Mark::inText) || i + 1 >= count ||
                static_cast<GLenum>(data[i]) != GL_PASS_THROUGH_TOKEN)
                break;
            const GLfloat value = data[i + 1];
            i += 2;
            const auto which = static_cast<Mark>(static_cast<int>(kind));
            switch (which) {
            case Mark::depthTest: state.depthTest = value != 0; break;
            case Mark::texture: state.texture = value != 0; break;
            case Mark::lineStipple: state.lineStipple = value != 0; break;
            case Mark::polygonStipple: state.polygonStipple = value != 0; break;
            case Mark::inText: state.inText = value != 0; break;
            default: break;
            }
            onMark(which, value, state);
            break;
        }
        default: return;  // not a token: the buffer is not what it should be
        }
    }
}

}  // namespace vector_feedback

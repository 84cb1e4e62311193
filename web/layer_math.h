// The arithmetic the web layer's parts share: GL's column-major transform, normalising, and
// GL's conversion of a colour to 8 bits. For the layer's sources only (web.h does not include
// it), so the names stay out of the drawings built against the layer.
#pragma once

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

// out = m * in for a column-major 4x4 matrix, as GL multiplies a vertex.
template <typename M, typename V>
void webTransform(const M m[16], const V in[4], V out[4])
{
    for (int row = 0; row < 4; ++row)
        out[row] = m[row] * in[0] + m[4 + row] * in[1] + m[8 + row] * in[2] + m[12 + row] * in[3];
}

// Scales v to unit length; a zero vector stays zero.
template <typename T>
void webNormalise(T v[3])
{
    const T length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (length > 0)
        for (int i = 0; i < 3; ++i) v[i] /= length;
}

// A colour channel as the desktop's GL stores it in an 8-bit buffer: clamped, then rounded to
// the nearest step. The layer hands the emulation bytes, so that it has nothing to round.
inline GLubyte webColourByte(GLfloat c)
{
    return static_cast<GLubyte>(std::lround(std::min(1.0f, std::max(0.0f, c)) * 255));
}

inline void webColourBytes(const GLfloat c[4], GLubyte out[4])
{
    for (int i = 0; i < 4; ++i) out[i] = webColourByte(c[i]);
}

// Vector and matrix math: free functions over values, no state, no allocation.
// Defined inline (math/vector.inl, math/matrix.inl, included at the end), so that a call costs
// no more than its arithmetic. The including program's flags compile it: build with
// -ffp-contract=off for bit-exact results on FMA targets.
#pragma once

#include "../core/core.h"  // by its own place: a folder core/ of the user's cannot stand in

//------------------------------------------------------------------------------
// Points and vectors (every returned Vector has w = 1; no operand's w is read)
//------------------------------------------------------------------------------

// Builds the vector {x, y, z, 1}.
inline Vector makeVector(float x, float y, float z);
// Builds the point {x, y, z}.
inline Point makePoint(float x, float y, float z);
// Scales v to unit length; a vector of length exactly 0 comes back as it is.
inline Vector normalize(Vector v);
// Dot product of the x, y and z parts.
inline float dot(Vector a, Vector b);
// Right-handed cross product.
inline Vector cross(Vector a, Vector b);
// Difference a - b.
inline Vector subtract(Vector a, Vector b);
// The opposite direction.
inline Vector negate(Vector v);
// Scales v by s.
inline Vector scale(float s, Vector v);
// Scales v by s (the same, operands the other way round).
inline Vector scale(Vector v, float s);

//------------------------------------------------------------------------------
// 4x4 matrices: row-major m[row][column], acting on column vectors (transform(m, v) is m·v),
// translation in column 3; every sum is accumulated in float, term by term, in index order
//------------------------------------------------------------------------------

// A 4x4 matrix of floats, addressed m[row][column].
struct Matrix {
    float m[4][4];
};

// The identity matrix.
inline Matrix identityMatrix();
// The product a·b; applied to a vector, b acts first and a second.
inline Matrix multiply(Matrix a, Matrix b);
// The product m·v with all four components computed: w is neither forced to 1 nor divided by.
inline Vector transform(Matrix m, Vector v);
// Translation by (tx, ty, tz).
inline Matrix translationMatrix(float tx, float ty, float tz);
// Scaling by sx, sy and sz along x, y and z.
inline Matrix scalingMatrix(float sx, float sy, float sz);
// Right-handed rotation by angle radians about the x axis (a quarter turn takes y to z).
inline Matrix rotationX(float angle);
// Right-handed rotation by angle radians about the y axis (a quarter turn takes z to x).
inline Matrix rotationY(float angle);
// Right-handed rotation by angle radians about the z axis (a quarter turn takes x to y).
inline Matrix rotationZ(float angle);

#include "matrix.inl"
#include "vector.inl"

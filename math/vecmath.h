// Vector and matrix math: free functions over values, no state, no allocation.
#pragma once

#include "core/core.h"

//------------------------------------------------------------------------------
// Points and vectors (every returned Vector has w = 1; no operand's w is read)
//------------------------------------------------------------------------------

// Builds the vector {x, y, z, 1}.
Vector makeVector(float x, float y, float z);
// Builds the point {x, y, z}.
Point makePoint(float x, float y, float z);
// Scales v to unit length; a vector of length exactly 0 comes back as it is.
Vector normalize(Vector v);
// Dot product of the x, y and z parts.
float dot(Vector a, Vector b);
// Right-handed cross product.
Vector cross(Vector a, Vector b);
// Difference a - b.
Vector subtract(Vector a, Vector b);
// The opposite direction.
Vector negate(Vector v);
// Scales v by s.
Vector scale(float s, Vector v);
// Scales v by s (the same, operands the other way round).
Vector scale(Vector v, float s);

//------------------------------------------------------------------------------
// 4x4 matrices: row-major m[row][column], acting on column vectors (transform(m, v) is m·v),
// translation in column 3; every sum is accumulated in float, term by term, in index order
//------------------------------------------------------------------------------

// A 4x4 matrix of floats, addressed m[row][column].
struct Matrix {
    float m[4][4];
};

// The identity matrix.
Matrix identityMatrix();
// The product a·b; applied to a vector, b acts first and a second.
Matrix multiply(Matrix a, Matrix b);
// The product m·v with all four components computed: w is neither forced to 1 nor divided by.
Vector transform(Matrix m, Vector v);
// Translation by (tx, ty, tz).
Matrix translationMatrix(float tx, float ty, float tz);
// Scaling by sx, sy and sz along x, y and z.
Matrix scalingMatrix(float sx, float sy, float sz);
// Right-handed rotation by angle radians about the x axis (a quarter turn takes y to z).
Matrix rotationX(float angle);
// Right-handed rotation by angle radians about the y axis (a quarter turn takes z to x).
Matrix rotationY(float angle);
// Right-handed rotation by angle radians about the z axis (a quarter turn takes x to y).
Matrix rotationZ(float angle);

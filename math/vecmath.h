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

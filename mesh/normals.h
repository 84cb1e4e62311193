// Inside the library: the arithmetic behind computeFaceNormals and computeVertexNormals, which
// the model loader shares for its faces of any size. Not installed.
#pragma once

#include "mesh/mesh.h"

// A direction in double precision, in which products of any two float coordinates stay finite.
struct Direction {
    double x, y, z;
};

// The polygon's normal by Newell's method, of length twice its area; zero for a polygon whose
// area is zero to rounding.
Direction newellNormal(const Point* points, const int* order, int count);
// The direction at unit length with w = 1, or (0, 0, 0, 1) when it has none.
Vector unitOrZero(Direction d);
Vector unitOrZero(Vector v);
// A face's share of the normals of its corners' vertices: its unit normal scaled by the length
// of its Newell normal, twice its area.
Direction areaWeighted(Vector unit, Direction newell);

// Inside the loader: the model as the readers leave it, before it meets the records' limits,
// and the steps between. Not installed.
#pragma once

#include "mesh/normals.h"  // Newell's normals and unitOrZero, shared with the mesh records
#include "model/model.h"

#include <string>
#include <vector>

// One corner of a face: a position, and the file's own normal for it or -1.
struct Corner {
    int position;
    int normal;
};

// Faces of any size over shared positions. Face f has the corners from faceStarts[f] up to
// faceStarts[f + 1] (or the end). faceNormals is empty or has one a face: a normal given by the
// file, (0, 0, 0) where it gives none.
struct Polygons {
    std::vector<Point> positions;
    std::vector<Vector> normals;
    std::vector<Corner> corners;
    std::vector<int> faceStarts;
    std::vector<Vector> faceNormals;
};

// What a reader or builder returns: empty, or what is wrong ("line 3: ..."), without the path.
using Problem = std::string;

//------------------------------------------------------------------------------
// Readers: the whole file's bytes in, polygons out
//------------------------------------------------------------------------------

Problem readObj(const std::string& bytes, Polygons& model);
Problem readStl(const std::string& bytes, Polygons& model);
Problem readOff(const std::string& bytes, Polygons& model);

//------------------------------------------------------------------------------
// Text: numbers checked before they are taken
//------------------------------------------------------------------------------

// True when [begin, end) is a decimal number: sign, digits, point, exponent of up to 4 digits.
bool isNumber(const char* begin, const char* end);
// The number in [begin, end), or false when it is malformed or not finite.
bool parseFloat(const char* begin, const char* end, float& value);
// The integer in [begin, end) of up to 9 digits and a sign, or false.
bool parseInt(const char* begin, const char* end, int& value);
// "line 12: what", the form of every text reader's message.
Problem atLine(int line, const std::string& what);
// The token for a message: quoted, cut short when long, bytes that are not text shown as \xNN.
std::string quoted(const char* begin, const char* end);

//------------------------------------------------------------------------------
// Geometry
//------------------------------------------------------------------------------

// Cuts a polygon into count - 2 triangles by ear clipping; appends their corners (as indices into
// order) to triangles, each triangle in the polygon's winding.
void clipEars(const Point* points, const int* order, int count, Vector normal,
              std::vector<int>& triangles);

//------------------------------------------------------------------------------
// Records
//------------------------------------------------------------------------------

Problem buildMesh(const Polygons& model, Mesh& mesh);
Problem buildSmoothMesh(const Polygons& model, SmoothMesh& mesh);

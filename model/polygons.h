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
// faceStarts[f + 1] (or the end). Face normals are not kept: every format's come from the winding.
struct Polygons {
    std::vector<Point> positions;
    std::vector<Vector> normals;
    std::vector<Corner> corners;
    std::vector<int> faceStarts;
};

// The largest file read. The records hold at most meshFaceCapacity * faceCornerCapacity (131072)
// corners, and a corner needs at most four lines of a file: its vertex, its normal, its texture
// coordinate and its share of a face. At 256 bytes a line, more than six numbers at full
// precision take, that is 128 MiB; a binary STL that fits needs far less, 50 bytes a triangle.
constexpr long long modelFileLimit = 4LL * 256 * meshFaceCapacity * faceCornerCapacity;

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
// What the text of an integer is: a sign and digits whose value fits an int (either way), a
// sign and digits beyond it, or no integer.
enum class Integer { ok, outOfRange, malformed };
// The integer in [begin, end); value is set only when it is ok.
Integer parseInt(const char* begin, const char* end, int& value);
// "line 12: what", the form of every text reader's message.
Problem atLine(int line, const std::string& what);
// The token for a message: cut short when long, bytes that are not text shown as \xNN.
std::string shown(const char* begin, const char* end);
// The token shown, in quotes.
std::string quoted(const char* begin, const char* end);
// Where a text form's words begin: past a UTF-8 byte-order mark, which some editors write.
const char* pastByteOrderMark(const std::string& bytes);

//------------------------------------------------------------------------------
// Geometry
//------------------------------------------------------------------------------

// True when the polygon, seen along normal, turns one way only (straight on and repeated corners
// aside) and goes round once: GL fills it as it is. False for a normal of zero.
bool isConvex(const Point* points, const int* order, int count, Vector normal);
// Cuts a polygon into count - 2 triangles by ear clipping in the plane of normal, in at most
// O(count^2) steps; appends their corners (as indices into order) to triangles, each triangle
// in the polygon's winding. Without a normal (no area) the triangles are a fan.
void clipEars(const Point* points, const int* order, int count, Vector normal,
              std::vector<int>& triangles);

//------------------------------------------------------------------------------
// Records
//------------------------------------------------------------------------------

// Each sets tooLarge when the problem is the records' capacity, which simplifying may mend.
Problem buildMesh(const Polygons& model, Mesh& mesh, bool& tooLarge);
Problem buildSmoothMesh(const Polygons& model, SmoothMesh& mesh, bool& tooLarge);

//------------------------------------------------------------------------------
// Simplifying (model/simplify.cpp, or model/no_simplify.cpp in a build without meshoptimizer)
//------------------------------------------------------------------------------

// The model cut into triangles, its equal positions welded, then simplified to at most
// targetTriangles within simplifyErrorLimit of its size, into simplified (positions, and
// triangles without file normals). The problem, or none: no simplifier, or more triangles left
// than the records hold (the error bound may stop it short of the target).
Problem simplifyModel(const Polygons& model, int targetTriangles, Polygons& simplified);

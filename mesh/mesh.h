// Indexed polygon meshes: fixed-capacity records that the caller fills, and their drawing as
// one filled GL polygon a face, in the current colour, with face or vertex normals.
//
// Capacity. A mesh holds 8192 vertices and 16384 faces. A closed triangle mesh has, by Euler's
// formula, F = 2V - 4 faces, so 16384 faces let one use every vertex slot.
//
// Memory. A Face is 36 bytes, a Mesh 688136 bytes (about 672 KiB) and a SmoothMesh 819208
// bytes (about 800 KiB). That is too large for a thread's stack: hold the records in static
// storage or on the heap (std::make_unique<Mesh>(), which also zeroes them), never as locals.
// The drawing takes them by reference, copies none of them and allocates nothing.
//
// Inputs beyond the limits. Every valid face is drawn exactly as given; nothing is ever read
// outside the record or the drawing's local arrays, and nothing is reported:
// - a faceCount of 0 or less draws nothing; one above meshFaceCapacity draws the first
//   meshFaceCapacity faces;
// - a face vertexCount of 0 or less still makes its polygon call with that count (an empty
//   polygon); one above faceCornerCapacity draws the first faceCornerCapacity corners, the only
//   ones a face holds;
// - a face with a corner index outside 0 to meshVertexCapacity - 1 is skipped whole: it makes
//   no call, and the faces around it are drawn as usual.
// The mesh's vertexCount is never read.
//
// Normals. computeFaceNormals and computeVertexNormals work out, from the positions, Newell's
// face normals and area-weighted vertex normals: bit for bit those the model loader
// (model/model.h) gives a model whose faces it keeps whole (convex, of up to faceCornerCapacity
// corners) and whose file gives no normals. They keep to the record as the drawing does and make
// no GL call; computeVertexNormals allocates its sums (192 KiB) for the call.
#pragma once

#include "../core/core.h"  // by its own place: a folder core/ of the user's cannot stand in

#include <cstdint>

//------------------------------------------------------------------------------
// Capacities
//------------------------------------------------------------------------------

// Vertex slots of a mesh.
constexpr int meshVertexCapacity = 8192;
// Face slots of a mesh: twice the vertex slots, as a closed triangle mesh needs.
constexpr int meshFaceCapacity = 16384;
// Corner slots of a face.
constexpr int faceCornerCapacity = 8;

//------------------------------------------------------------------------------
// Records
//------------------------------------------------------------------------------

// One polygon: corner k, for k below vertexCount, is vertex vertexIndices[k]; the index order
// is the winding. Only x, y and z of the normal are used.
struct Face {
    std::int32_t vertexCount;
    std::int16_t vertexIndices[faceCornerCapacity];
    Vector normal;
};

// A mesh with one normal a face.
struct Mesh {
    std::int32_t vertexCount;
    Point vertices[meshVertexCapacity];
    std::int32_t faceCount;
    Face faces[meshFaceCapacity];
};

// A mesh with one normal a face and one a vertex; one index selects position and normal.
struct SmoothMesh {
    std::int32_t vertexCount;
    Point vertices[meshVertexCapacity];
    Vector vertexNormals[meshVertexCapacity];
    std::int32_t faceCount;
    Face faces[meshFaceCapacity];
};

//------------------------------------------------------------------------------
// Drawing: one polygon a face, in array order; call outside any open primitive
//------------------------------------------------------------------------------

// Draws each face with fillPolygonNormal and the face normal.
void drawMesh(const Mesh& mesh);
// Draws each face with fillPolygonNormal and the face normal; vertexNormals is not read.
void drawSmoothMeshFlat(const SmoothMesh& mesh);
// Draws each face with fillPolygonNormals and the normals of its vertices; the face normal
// is not read.
void drawSmoothMesh(const SmoothMesh& mesh);

//------------------------------------------------------------------------------
// Normals from positions: what the model loader gives a model's faces and vertices
//------------------------------------------------------------------------------

// Sets the normal of each face (the first faceCount, cut to meshFaceCapacity) by Newell's
// method, wound as its corners are, at unit length with w = 1. A face of zero area to rounding,
// and one with a corner index outside the vertex slots, gets (0, 0, 0, 1).
void computeFaceNormals(Mesh& mesh);
// Sets the face normals of a SmoothMesh as computeFaceNormals(Mesh&) does; vertexNormals is not
// touched.
void computeFaceNormals(SmoothMesh& mesh);
// Sets the normal of every vertex slot to the mean of the Newell normals of the faces round it,
// each weighted by its face's area, at unit length with w = 1; (0, 0, 0, 1) for a slot that only
// faces of zero area touch, or none. Faces with an index outside the slots count for nothing;
// face normals are neither read nor set.
void computeVertexNormals(SmoothMesh& mesh);

// Models from files: OBJ, STL (ASCII and binary) and OFF read into the mesh records, with face
// normals by Newell's method and area-weighted vertex normals. The loader only fills records: it
// links no GL, prints nothing and lets no exception out; every failure comes back as a message.
//
// What a load keeps. Positions and faces in the file's order; a convex face of up to
// faceCornerCapacity corners stays one polygon, any other is cut into triangles by ear clipping
// (at most the square of its corners in steps), which keeps a concave face inside its outline.
// OBJ's own normals (vn) become vertex normals, a vertex whose corners carry different normals
// being split into one vertex a normal; STL's triangles are welded into shared vertices by exact
// position, and its facet normals are not read. Materials, texture coordinates, colours, groups,
// lines and points are dropped. A UTF-8 byte-order mark may open any text form.
//
// Normals. Face normals come from the winding in every format, and a cut face's triangles keep
// its normal. Every stored normal has unit length and w = 1, except that a face of zero area,
// and a vertex that only such faces (or none) touch, get (0, 0, 0, 1).
//
// Failures. The message names the file, and the line in a text format; the record is then left
// empty (vertexCount and faceCount 0). Only a regular file is read, of 128 MiB at most (more than
// any model the records hold needs): a FIFO, a device, a directory or a larger file is refused
// before a byte is read. A model beyond meshVertexCapacity vertices (counted after welding and
// splitting) or meshFaceCapacity faces (after cutting) is refused, never cut, unless the load
// is asked to simplify it.
//
// Simplifying (OverCapacity::simplify, for a model beyond the records alone). The model is cut
// into triangles, its equal positions welded, and edges collapsed (meshoptimizer) until it
// fits, each vertex kept at a place of the original, within simplifyErrorLimit of the original
// surface; a closed model stays closed. Its file's own normals are dropped: the vertex normals
// are worked out from the simplified faces. A model that does not fit within that error is
// refused. Linux builds only; elsewhere, and where meshoptimizer's library is not installed, a
// model that needs it is refused with a message that says so. The library is opened on the
// first simplification, so a drawing that never simplifies needs none of it.
#pragma once

#include "../mesh/mesh.h"  // by its own place, as mesh.h includes core.h

#include <string>

//------------------------------------------------------------------------------
// Records
//------------------------------------------------------------------------------

// The outcome of a load: ok, or a message naming the file and what is wrong with it.
struct LoadResult {
    bool ok;
    std::string message;      // empty when ok
    bool simplified = false;  // true when the model was simplified to fit
    int facesBefore = 0;      // when simplified: the file's faces
    int facesAfter = 0;       // when simplified: the mesh's faces, all triangles
};

// What a load does with a model beyond the records' capacity.
enum class OverCapacity : int { refuse, simplify };

// The largest distance, as a share of the model's longest bounding-box side, by which a
// simplified surface may stray from the original.
constexpr float simplifyErrorLimit = 0.01f;

//------------------------------------------------------------------------------
// Loading: the format by the file's extension (.obj, .stl, .off, in any case)
//------------------------------------------------------------------------------

// Fills mesh with the model's positions, faces and face normals.
LoadResult loadMesh(const std::string& path, Mesh& mesh, OverCapacity over = OverCapacity::refuse);
// Fills mesh with the model's positions, vertex normals, faces and face normals.
LoadResult loadSmoothMesh(const std::string& path, SmoothMesh& mesh,
                          OverCapacity over = OverCapacity::refuse);

//------------------------------------------------------------------------------
// Viewing
//------------------------------------------------------------------------------

// Moves the vertices' bounding box to the origin and scales it so that its longest side is size.
void fitMesh(Mesh& mesh, float size);
// Moves the vertices' bounding box to the origin and scales it so that its longest side is size.
void fitMesh(SmoothMesh& mesh, float size);

#include "mesh/mesh.h"

#include "draw/draw.h"

// The sizes the header promises its users.
static_assert(sizeof(Face) == 36, "Face layout changed: update mesh.h");
static_assert(sizeof(Mesh) == 688136, "Mesh layout changed: update mesh.h");
static_assert(sizeof(SmoothMesh) == 819208, "SmoothMesh layout changed: update mesh.h");

namespace {

// Corner slots of the local gathering arrays; a valid face uses at most faceCornerCapacity.
constexpr int gatherCapacity = 32;
static_assert(faceCornerCapacity <= gatherCapacity, "a face must fit the gathering arrays");

// Faces to draw: faceCount, but never past the end of faces.
int drawnFaceCount(std::int32_t faceCount)
{
    return faceCount < meshFaceCapacity ? faceCount : meshFaceCapacity;
}

// Corners to gather: the face's vertexCount, but never past the indices it holds. A count of
// zero or less stays as it is, for the polygon call to draw empty.
int drawnCornerCount(const Face& face)
{
    return face.vertexCount < faceCornerCapacity ? face.vertexCount : faceCornerCapacity;
}

bool isVertexSlot(int index) { return index >= 0 && index < meshVertexCapacity; }

// Copies the face's first n corners out of the vertex slots, with their vertex normals when
// normalsIn is given. False, with nothing to draw, when an index lies outside the slots.
bool gatherCorners(const Face& face, int n, const Point* vertices, const Vector* normalsIn,
                   Point* positions, Vector* normals)
{
    for (int k = 0; k < n; ++k) {
        const int i = face.vertexIndices[k];  // widened with its sign
        if (!isVertexSlot(i)) return false;
        positions[k] = vertices[i];
        if (normalsIn != nullptr) normals[k] = normalsIn[i];
    }
    return true;
}

// Draws the faces of either record with their face normals.
void drawFlat(const Point* vertices, const Face* faces, std::int32_t faceCount)
{
    const int drawn = drawnFaceCount(faceCount);
    for (int f = 0; f < drawn; ++f) {
        const Face& face = faces[f];
        const int n = drawnCornerCount(face);
        Point positions[gatherCapacity];
        if (gatherCorners(face, n, vertices, nullptr, positions, nullptr))
            fillPolygonNormal(positions, n, face.normal);
    }
}

}  // namespace

void drawMesh(const Mesh& mesh) { drawFlat(mesh.vertices, mesh.faces, mesh.faceCount); }

void drawSmoothMeshFlat(const SmoothMesh& mesh)
{
    drawFlat(mesh.vertices, mesh.faces, mesh.faceCount);
}

void drawSmoothMesh(const SmoothMesh& mesh)
{
    const int drawn = drawnFaceCount(mesh.faceCount);
    for (int f = 0; f < drawn; ++f) {
        const Face& face = mesh.faces[f];
        const int n = drawnCornerCount(face);
        Point positions[gatherCapacity];
        Vector normals[gatherCapacity];
        if (gatherCorners(face, n, mesh.vertices, mesh.vertexNormals, positions, normals))
            fillPolygonNormals(positions, normals, n);
    }
}

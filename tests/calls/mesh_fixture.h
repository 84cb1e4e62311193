// Mesh records for the call-stream tests: every vertex slot filled with a distinct position and
// normal, faces set by hand, and the polygon stream each face must give.
#pragma once

#include "expect.h"

#include "mesh/mesh.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace meshFixture {

using expect::Stream;

// Exact in float for all 8192 slots. The vertex normals have x = 0.5 and w = 9, so they never
// pass for a face normal.
inline Point vertexAt(int i) { return {10.0f + float(i), 20.0f + float(i), 30.0f + float(i)}; }
inline Vector vertexNormalAt(int i) { return {0.5f, float(i), -1.0f, 9.0f}; }

inline Face makeFace(std::int32_t vertexCount, std::initializer_list<int> indices, Vector normal)
{
    Face f{};
    f.vertexCount = vertexCount;
    int k = 0;
    for (int i : indices) f.vertexIndices[k++] = std::int16_t(i);
    f.normal = normal;
    return f;
}
// A face whose vertex count is its number of indices.
inline Face makeFace(std::initializer_list<int> indices, Vector normal)
{
    return makeFace(std::int32_t(indices.size()), indices, normal);
}

enum class Drawing { mesh, smoothMeshFlat, smoothMesh };

struct Operation {
    const char* name;
    Drawing drawing;
};

const Operation operations[] = {
    {"drawMesh", Drawing::mesh},
    {"drawSmoothMeshFlat", Drawing::smoothMeshFlat},
    {"drawSmoothMesh", Drawing::smoothMesh},
};

// The polygon through the given vertex slots that one face must give: the face normal once
// (flat), or each corner's vertex normal before it (smooth). No slots give the empty polygon.
inline Stream polygon(Drawing drawing, const std::vector<int>& corners, Vector faceNormal)
{
    using namespace expect;
    Stream s{begin(GL_POLYGON)};
    if (drawing != Drawing::smoothMesh)
        s.push_back(normal(faceNormal.x, faceNormal.y, faceNormal.z));
    for (int i : corners) {
        if (drawing == Drawing::smoothMesh) {
            const Vector n = vertexNormalAt(i);
            s.push_back(normal(n.x, n.y, n.z));
        }
        s.push_back(vertex(vertexAt(i)));
    }
    s.push_back(end());
    return s;
}

// A Mesh and a SmoothMesh with the same vertices and faces, on the heap as records this large
// must be, and as blocks of their exact size, so that a read past the last face or vertex is
// an overrun that AddressSanitizer reports.
class MeshTest : public expect::CallStreamTest {
protected:
    void SetUp() override
    {
        CallStreamTest::SetUp();
        mesh = std::make_unique<Mesh>();
        smooth = std::make_unique<SmoothMesh>();
        for (int i = 0; i < meshVertexCapacity; ++i) {
            mesh->vertices[i] = smooth->vertices[i] = vertexAt(i);
            smooth->vertexNormals[i] = vertexNormalAt(i);
        }
    }

    void setFace(int slot, const Face& face) { mesh->faces[slot] = smooth->faces[slot] = face; }
    // Faces from slot 0 on, and the face count to match.
    void setFaces(std::initializer_list<Face> faces)
    {
        int f = 0;
        for (const Face& face : faces) setFace(f++, face);
        setFaceCount(f);
    }
    void setFaceCount(std::int32_t n) { mesh->faceCount = smooth->faceCount = n; }

    // Draws with the operation, returning only its calls.
    Stream draw(Drawing drawing)
    {
        clearRecording();
        switch (drawing) {
        case Drawing::mesh: drawMesh(*mesh); break;
        case Drawing::smoothMeshFlat: drawSmoothMeshFlat(*smooth); break;
        case Drawing::smoothMesh: drawSmoothMesh(*smooth); break;
        }
        return recordedCalls();
    }

    std::unique_ptr<Mesh> mesh;
    std::unique_ptr<SmoothMesh> smooth;
};

}  // namespace meshFixture

// Mesh drawing: the exact polygon calls for each face, and the inputs beyond the records' limits.
#include "expect.h"

#include "mesh/mesh.h"

#include <climits>
#include <cstdint>
#include <initializer_list>
#include <memory>

using namespace expect;

namespace {

// Every slot holds a distinct position and normal, exact in float for all 8192 slots. The
// vertex normals have x = 0.5 and w = 9, so they never pass for a face normal.
Point vertexAt(int i) { return {10.0f + float(i), 20.0f + float(i), 30.0f + float(i)}; }
Vector vertexNormalAt(int i) { return {0.5f, float(i), -1.0f, 9.0f}; }

Face makeFace(std::initializer_list<int> indices, Vector normal)
{
    Face f{};
    f.vertexCount = std::int32_t(indices.size());
    int k = 0;
    for (int i : indices) f.vertexIndices[k++] = std::int16_t(i);
    f.normal = normal;
    return f;
}

enum class Shading { flat, smooth };
enum class Drawing { mesh, smoothMeshFlat, smoothMesh };

struct Operation {
    const char* name;
    Drawing drawing;
    Shading shading;
};

const Operation operations[] = {
    {"drawMesh", Drawing::mesh, Shading::flat},
    {"drawSmoothMeshFlat", Drawing::smoothMeshFlat, Shading::flat},
    {"drawSmoothMesh", Drawing::smoothMesh, Shading::smooth},
};

// The polygon one face must give: the face normal once (flat), or each corner's vertex normal
// before it (smooth).
Stream polygon(Shading shading, std::initializer_list<int> indices, Vector faceNormal)
{
    Stream s{begin(GL_POLYGON)};
    if (shading == Shading::flat) s.push_back(normal(faceNormal.x, faceNormal.y, faceNormal.z));
    for (int i : indices) {
        if (shading == Shading::smooth) {
            const Vector n = vertexNormalAt(i);
            s.push_back(normal(n.x, n.y, n.z));
        }
        s.push_back(vertex(vertexAt(i)));
    }
    s.push_back(end());
    return s;
}

// A Mesh and a SmoothMesh with the same vertices and faces, on the heap as records this large
// must be.
class MeshCalls : public CallStreamTest {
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

    void setFaces(std::initializer_list<Face> faces)
    {
        int f = 0;
        for (const Face& face : faces) {
            mesh->faces[f] = smooth->faces[f] = face;
            ++f;
        }
        setFaceCount(f);
    }

    void setFaceCount(std::int32_t n) { mesh->faceCount = smooth->faceCount = n; }

    // Draws with the operation, returning only its calls.
    Stream draw(const Operation& op)
    {
        clearRecording();
        switch (op.drawing) {
        case Drawing::mesh: drawMesh(*mesh); break;
        case Drawing::smoothMeshFlat: drawSmoothMeshFlat(*smooth); break;
        case Drawing::smoothMesh: drawSmoothMesh(*smooth); break;
        }
        return recordedCalls();
    }

    std::unique_ptr<Mesh> mesh;
    std::unique_ptr<SmoothMesh> smooth;
};

const Vector up{0, 0, 1, 0};
const Vector side{1, 0, 0, 0};
const Vector front{0, -1, 0, 0};

TEST_F(MeshCalls, OneTriangleIsOnePolygonWithItsFaceNormalAndCornersInOrder)
{
    setFaces({makeFace({0, 1, 2}, up)});
    drawMesh(*mesh);
    EXPECT_EQ(recordedCalls(), (Stream{begin(GL_POLYGON), normal(0, 0, 1), vertex(10, 20, 30),
                                       vertex(11, 21, 31), vertex(12, 22, 32), end()}));
}

TEST_F(MeshCalls, CornersFollowTheIndexOrderUpToTheLastSlot)
{
    setFaces({makeFace({3, 2, 1, 0, 8191}, up)});
    for (const Operation& op : operations) {
        SCOPED_TRACE(op.name);
        EXPECT_EQ(draw(op), polygon(op.shading, {3, 2, 1, 0, 8191}, up));
    }
}

TEST_F(MeshCalls, SmoothDrawingGivesEachCornerTheNormalOfItsVertex)
{
    // Two faces share vertices 1 and 2, which bring the same normal to both.
    setFaces({makeFace({0, 1, 2}, up), makeFace({2, 1, 3}, side)});
    drawSmoothMesh(*smooth);
    EXPECT_EQ(
        recordedCalls(),
        (Stream{begin(GL_POLYGON), normal(0.5f, 0, -1), vertex(10, 20, 30), normal(0.5f, 1, -1),
                vertex(11, 21, 31), normal(0.5f, 2, -1), vertex(12, 22, 32), end(),
                begin(GL_POLYGON), normal(0.5f, 2, -1), vertex(12, 22, 32), normal(0.5f, 1, -1),
                vertex(11, 21, 31), normal(0.5f, 3, -1), vertex(13, 23, 33), end()}));
}

TEST_F(MeshCalls, FlatDrawingOfASmoothMeshGivesEachPolygonItsFaceNormal)
{
    setFaces({makeFace({0, 1, 2}, up), makeFace({2, 1, 3}, side)});
    drawSmoothMeshFlat(*smooth);
    EXPECT_EQ(recordedCalls(),
              (Stream{begin(GL_POLYGON), normal(0, 0, 1), vertex(10, 20, 30), vertex(11, 21, 31),
                      vertex(12, 22, 32), end(), begin(GL_POLYGON), normal(1, 0, 0),
                      vertex(12, 22, 32), vertex(11, 21, 31), vertex(13, 23, 33), end()}));
}

TEST_F(MeshCalls, TheMeshVertexCountChangesNothing)
{
    setFaces({makeFace({0, 1, 2}, up), makeFace({5, 8191, 4, 3}, side)});
    for (const Operation& op : operations) {
        SCOPED_TRACE(op.name);
        const Stream expected =
            cat({polygon(op.shading, {0, 1, 2}, up), polygon(op.shading, {5, 8191, 4, 3}, side)});
        for (std::int32_t count : {0, 3, 8192, -1, INT_MAX}) {
            SCOPED_TRACE(count);
            mesh->vertexCount = smooth->vertexCount = count;
            EXPECT_EQ(draw(op), expected);
        }
    }
}

TEST_F(MeshCalls, AFaceWithNoCornersIsAnEmptyPolygonInItsPlace)
{
    for (std::int32_t count : {0, -3, INT_MIN}) {
        SCOPED_TRACE(count);
        // The unused indices are out of range: reading any of them would drop the face.
        Face empty = makeFace({-1, 9000, -1}, front);
        empty.vertexCount = count;
        setFaces({makeFace({0, 1, 2}, up), empty, makeFace({4, 5, 6, 7}, side)});
        for (const Operation& op : operations) {
            SCOPED_TRACE(op.name);
            // Flat: begin, the face normal, end. Smooth: begin, end.
            EXPECT_EQ(draw(op),
                      cat({polygon(op.shading, {0, 1, 2}, up), polygon(op.shading, {}, front),
                           polygon(op.shading, {4, 5, 6, 7}, side)}));
        }
    }
}

TEST_F(MeshCalls, NoFacesInUseMakeNoCall)
{
    setFaces({makeFace({0, 1, 2}, up)});
    for (std::int32_t count : {0, -1, INT_MIN}) {
        SCOPED_TRACE(count);
        setFaceCount(count);
        for (const Operation& op : operations) {
            SCOPED_TRACE(op.name);
            EXPECT_EQ(draw(op), Stream{});
        }
    }
}

// Beyond the records' limits.

TEST_F(MeshCalls, ACornerCountAboveEightDrawsTheEightCornersTheFaceHolds)
{
    // 32 and 33 would also overrun the gathering arrays; larger counts would read the normal's
    // bytes as indices.
    for (std::int32_t count : {9, 32, 33, INT_MAX}) {
        SCOPED_TRACE(count);
        Face big = makeFace({7, 6, 5, 4, 3, 2, 1, 8191}, side);
        big.vertexCount = count;
        setFaces({makeFace({0, 1, 2}, up), big, makeFace({3, 4, 5}, front)});
        for (const Operation& op : operations) {
            SCOPED_TRACE(op.name);
            EXPECT_EQ(draw(op), cat({polygon(op.shading, {0, 1, 2}, up),
                                     polygon(op.shading, {7, 6, 5, 4, 3, 2, 1, 8191}, side),
                                     polygon(op.shading, {3, 4, 5}, front)}));
        }
    }
}

TEST_F(MeshCalls, AFaceWithAnIndexOutsideTheVertexSlotsIsSkippedWhole)
{
    for (int bad : {-1, 8192, SHRT_MAX, SHRT_MIN}) {
        SCOPED_TRACE(bad);
        setFaces(
            {makeFace({0, 1, 2}, up), makeFace({3, 4, bad, 5}, side), makeFace({6, 7, 8}, front)});
        for (const Operation& op : operations) {
            SCOPED_TRACE(op.name);
            EXPECT_EQ(draw(op), cat({polygon(op.shading, {0, 1, 2}, up),
                                     polygon(op.shading, {6, 7, 8}, front)}));
        }
    }
}

TEST_F(MeshCalls, AFaceCountAboveTheCapacityDrawsTheFullArrayOnly)
{
    // One corner a face, each face with its own normal, so the last one drawn is identifiable.
    for (int f = 0; f < meshFaceCapacity; ++f) {
        mesh->faces[f] = smooth->faces[f] = makeFace({f % meshVertexCapacity}, {float(f), 0, 0, 0});
    }
    for (const Operation& op : operations) {
        SCOPED_TRACE(op.name);
        Stream expected;
        for (int f = 0; f < meshFaceCapacity; ++f) {
            const Stream one = polygon(op.shading, {f % meshVertexCapacity}, {float(f), 0, 0, 0});
            expected.insert(expected.end(), one.begin(), one.end());
        }
        for (std::int32_t count : {meshFaceCapacity, meshFaceCapacity + 1, INT_MAX}) {
            SCOPED_TRACE(count);
            setFaceCount(count);
            EXPECT_PRED_FORMAT2(sameStream, draw(op), expected);
        }
    }
}

}  // namespace

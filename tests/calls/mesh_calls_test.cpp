// Mesh drawing: the exact polygon calls for each face, and the inputs beyond the records' limits.
#include "mesh_fixture.h"

#include <climits>
#include <cstdint>
#include <initializer_list>
#include <memory>

using namespace expect;
using namespace meshFixture;

namespace {

// MeshTest gives each test fresh Mesh and SmoothMesh records in which vertex slot i holds the
// position (10+i, 20+i, 30+i) and the normal (0.5, i, -1, 9), so every recorded vertex or normal
// shows which slot it came from.
class MeshCalls : public MeshTest {};

// Face normals with w = 0; a polygon's normal call carries only x, y and z, so w never reaches the
// stream.
const Vector up{0, 0, 1, 0};
const Vector side{1, 0, 0, 0};
const Vector front{0, -1, 0, 0};

// The face normal comes once, before the corners, and slots 0, 1, 2 give the vertices (10,20,30),
// (11,21,31), (12,22,32) in index order.
TEST_F(MeshCalls, OneTriangleIsOnePolygonWithItsFaceNormalAndCornersInOrder)
{
    setFaces({makeFace({0, 1, 2}, up)});
    drawMesh(*mesh);
    EXPECT_EQ(recordedCalls(), (Stream{begin(GL_POLYGON), normal(0, 0, 1), vertex(10, 20, 30),
                                       vertex(11, 21, 31), vertex(12, 22, 32), end()}));
}

// Slot 8191 is the last of the 8192 filled slots, so a limit check one too tight would drop this
// face; each of the three operations must keep the reversed order.
TEST_F(MeshCalls, CornersFollowTheIndexOrderUpToTheLastSlot)
{
    setFaces({makeFace({3, 2, 1, 0, 8191}, up)});
    for (const Operation& op : operations) {
        SCOPED_TRACE(op.name);
        EXPECT_EQ(draw(op.drawing), polygon(op.drawing, {3, 2, 1, 0, 8191}, up));
    }
}

TEST_F(MeshCalls, SmoothDrawingGivesEachCornerTheNormalOfItsVertex)
{
    // Two faces share vertices 1 and 2, which bring the same normal to both.
    setFaces({makeFace({0, 1, 2}, up), makeFace({2, 1, 3}, side)});
    // Each corner takes the normal of its vertex slot with w = 9 dropped: slot 2 gives normal(0.5,
    // 2, -1) in both faces, and neither face normal appears.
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
    // The same smooth record drawn flat ignores its vertex normals and gives each polygon its face
    // normal once.
    drawSmoothMeshFlat(*smooth);
    EXPECT_EQ(recordedCalls(),
              (Stream{begin(GL_POLYGON), normal(0, 0, 1), vertex(10, 20, 30), vertex(11, 21, 31),
                      vertex(12, 22, 32), end(), begin(GL_POLYGON), normal(1, 0, 0),
                      vertex(12, 22, 32), vertex(11, 21, 31), vertex(13, 23, 33), end()}));
}

// The faces use slot 8191, yet counts of 0, 3, -1 and INT_MAX must not drop or change them, so the
// mesh's vertex count is not the bound on indices.
TEST_F(MeshCalls, TheMeshVertexCountChangesNothing)
{
    setFaces({makeFace({0, 1, 2}, up), makeFace({5, 8191, 4, 3}, side)});
    for (const Operation& op : operations) {
        SCOPED_TRACE(op.name);
        const Stream expected =
            cat({polygon(op.drawing, {0, 1, 2}, up), polygon(op.drawing, {5, 8191, 4, 3}, side)});
        for (std::int32_t count : {0, 3, 8192, -1, INT_MAX}) {
            SCOPED_TRACE(count);
            mesh->vertexCount = smooth->vertexCount = count;
            EXPECT_EQ(draw(op.drawing), expected);
        }
    }
}

// A corner count of zero or below draws no corner, while the faces before and after still come out
// whole.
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
            EXPECT_EQ(draw(op.drawing),
                      cat({polygon(op.drawing, {0, 1, 2}, up), polygon(op.drawing, {}, front),
                           polygon(op.drawing, {4, 5, 6, 7}, side)}));
        }
    }
}

// A face count of zero or below gives an empty stream, not even the begin and end of one polygon.
TEST_F(MeshCalls, NoFacesInUseMakeNoCall)
{
    setFaces({makeFace({0, 1, 2}, up)});
    for (std::int32_t count : {0, -1, INT_MIN}) {
        SCOPED_TRACE(count);
        setFaceCount(count);
        for (const Operation& op : operations) {
            SCOPED_TRACE(op.name);
            EXPECT_EQ(draw(op.drawing), Stream{});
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
        // Eight indices fill every corner slot of the face; each count from 9 up must draw just
        // these eight, in order, and leave the neighbouring faces as they are.
        Face big = makeFace({7, 6, 5, 4, 3, 2, 1, 8191}, side);
        big.vertexCount = count;
        setFaces({makeFace({0, 1, 2}, up), big, makeFace({3, 4, 5}, front)});
        for (const Operation& op : operations) {
            SCOPED_TRACE(op.name);
            EXPECT_EQ(draw(op.drawing), cat({polygon(op.drawing, {0, 1, 2}, up),
                                             polygon(op.drawing, {7, 6, 5, 4, 3, 2, 1, 8191}, side),
                                             polygon(op.drawing, {3, 4, 5}, front)}));
        }
    }
}

TEST_F(MeshCalls, AFaceWithAnIndexOutsideTheVertexSlotsIsSkippedWhole)
{
    // Each bad index lies outside 0 to 8191, whether negative, one past the end or at either end
    // of int16; the whole face is left out, not drawn short.
    for (int bad : {-1, 8192, SHRT_MAX, SHRT_MIN}) {
        SCOPED_TRACE(bad);
        setFaces(
            {makeFace({0, 1, 2}, up), makeFace({3, 4, bad, 5}, side), makeFace({6, 7, 8}, front)});
        for (const Operation& op : operations) {
            SCOPED_TRACE(op.name);
            EXPECT_EQ(draw(op.drawing), cat({polygon(op.drawing, {0, 1, 2}, up),
                                             polygon(op.drawing, {6, 7, 8}, front)}));
        }
    }
}

TEST_F(MeshCalls, AFaceCountAboveTheCapacityDrawsTheFullArrayOnly)
{
    // One corner a face, each face with its own normal, so the last one drawn is identifiable.
    for (int f = 0; f < meshFaceCapacity; ++f) {
        // The normal's x is the face number, so each polygon can be told apart, and f %
        // meshVertexCapacity keeps every single index in range.
        mesh->faces[f] = smooth->faces[f] = makeFace({f % meshVertexCapacity}, {float(f), 0, 0, 0});
    }
    for (const Operation& op : operations) {
        SCOPED_TRACE(op.name);
        Stream expected;
        for (int f = 0; f < meshFaceCapacity; ++f) {
            const Stream one = polygon(op.drawing, {f % meshVertexCapacity}, {float(f), 0, 0, 0});
            expected.insert(expected.end(), one.begin(), one.end());
        }
        // Counts from the capacity up, even INT_MAX, must stop after the last face slot.
        for (std::int32_t count : {meshFaceCapacity, meshFaceCapacity + 1, INT_MAX}) {
            SCOPED_TRACE(count);
            setFaceCount(count);
            EXPECT_PRED_FORMAT2(sameStream, draw(op.drawing), expected);
        }
    }
}

}  // namespace

// Mesh records filled beyond their limits: corner counts past the eight slots or below zero,
// indices outside the vertex slots, face counts past the capacity or below zero. The records
// are heap blocks of their exact size, so a read past the last face or vertex is an overrun
// that ASan reports, and every stream is checked call for call.
#include "robust.h"

#include "calls/mesh_fixture.h"

#include <climits>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

using namespace expect;
using namespace robust;
using namespace meshFixture;

namespace {

const Vector faceNormal{0, 0, 1, 0};
const Vector neighbourNormal{1, 0, 0, 0};

class MeshLimits : public MeshTest {
protected:
    void SetUp() override
    {
        MeshTest::SetUp();
        // The record's own vertex count is never read: keep it meaningless throughout.
        mesh->vertexCount = smooth->vertexCount = -1;
    }
};

// Each face sits between two valid neighbours, which must be drawn as usual.
TEST_F(MeshLimits, FacesBeyondTheLimitsAreBoundedOrSkipped)
{
    enum class Outcome { drawn, empty, skipped };
    const std::initializer_list<int> eight = {8191, 1, 2, 3, 4, 5, 6, 0};
    const struct {
        const char* name;
        Face face;
        Outcome outcome;
        std::vector<int> corners;  // drawn: the slots, in order
    } cases[] = {
        {"vertexCount 9", makeFace(9, eight, faceNormal), Outcome::drawn, eight},
        {"vertexCount 32767", makeFace(32767, eight, faceNormal), Outcome::drawn, eight},
        {"vertexCount INT_MAX", makeFace(INT_MAX, eight, faceNormal), Outcome::drawn, eight},
        {"vertexCount -1", makeFace(-1, eight, faceNormal), Outcome::empty, {}},
        {"vertexCount INT_MIN", makeFace(INT_MIN, eight, faceNormal), Outcome::empty, {}},
        {"index -1", makeFace(3, {-1, 1, 2}, faceNormal), Outcome::skipped, {}},
        {"index 8192", makeFace(3, {0, 1, 8192}, faceNormal), Outcome::skipped, {}},
        {"index 32767", makeFace(3, {0, 32767, 2}, faceNormal), Outcome::skipped, {}},
        {"index -32768", makeFace(3, {0, 1, -32768}, faceNormal), Outcome::skipped, {}},
        {"index 8192 in the last slot of eight",
         makeFace(8, {0, 1, 2, 3, 4, 5, 6, 8192}, faceNormal),
         Outcome::skipped,
         {}},
        {"bad indices past vertexCount",
         makeFace(2, {8191, 0, -1, 8192, -32768, 32767}, faceNormal),
         Outcome::drawn,
         {8191, 0}},
    };
    const Face before = makeFace(3, {10, 11, 12}, neighbourNormal);
    const Face after = makeFace(3, {20, 21, 22}, neighbourNormal);
    for (const auto& c : cases)
        for (const auto& d : operations) {
            setFace(0, before);
            setFace(1, c.face);
            setFace(2, after);
            setFaceCount(3);
            Stream middle;
            if (c.outcome == Outcome::drawn) middle = polygon(d.drawing, c.corners, faceNormal);
            if (c.outcome == Outcome::empty) middle = polygon(d.drawing, {}, faceNormal);
            EXPECT_PRED_FORMAT2(sameBits, draw(d.drawing),
                                cat({polygon(d.drawing, {10, 11, 12}, neighbourNormal), middle,
                                     polygon(d.drawing, {20, 21, 22}, neighbourNormal)}))
                << d.name << ", " << c.name;
        }
}

// Faces left zeroed are empty polygons; the first and the last slot hold marked faces, so the
// stream shows exactly where the drawing starts and stops.
TEST_F(MeshLimits, FaceCountsBeyondTheCapacityStopAtTheLastSlot)
{
    const int last = meshFaceCapacity - 1;
    setFace(0, makeFace(1, {0}, {5, 0, 0, 0}));
    setFace(last, makeFace(2, {8191, 8190}, {6, 0, 0, 0}));
    for (const auto& d : operations) {
        Stream all = polygon(d.drawing, {0}, {5, 0, 0, 0});
        for (int f = 1; f < last; ++f) {
            const Stream empty = polygon(d.drawing, {}, {0, 0, 0, 0});
            all.insert(all.end(), empty.begin(), empty.end());
        }
        const Stream lastFace = polygon(d.drawing, {8191, 8190}, {6, 0, 0, 0});
        all.insert(all.end(), lastFace.begin(), lastFace.end());

        for (std::int32_t count : {meshFaceCapacity, meshFaceCapacity + 1, INT_MAX}) {
            setFaceCount(count);
            EXPECT_PRED_FORMAT2(sameBits, draw(d.drawing), all)
                << d.name << ", faceCount " << count;
        }
        for (std::int32_t count : {0, -1, INT_MIN}) {
            setFaceCount(count);
            EXPECT_EQ(draw(d.drawing), Stream{}) << d.name << ", faceCount " << count;
        }
    }
}

// Non-finite positions and normals go through as stored.
TEST_F(MeshLimits, NonFiniteVerticesAndNormalsPassThrough)
{
    mesh->vertices[3] = smooth->vertices[3] = {qNaN, infinity, -infinity};
    smooth->vertexNormals[3] = {-qNaN, -0.0f, infinity, qNaN};
    const Vector oddNormal{infinity, qNaN, -0.0f, 0};
    setFace(0, makeFace(2, {3, 4}, oddNormal));
    setFaceCount(1);
    const Point v4 = vertexAt(4);
    const Vector n4 = vertexNormalAt(4);
    const Stream flat = {begin(GL_POLYGON), normal(infinity, qNaN, -0.0f),
                         vertex(qNaN, infinity, -infinity), vertex(v4), end()};
    EXPECT_PRED_FORMAT2(sameBits, draw(Drawing::mesh), flat);
    EXPECT_PRED_FORMAT2(sameBits, draw(Drawing::smoothMeshFlat), flat);
    EXPECT_PRED_FORMAT2(
        sameBits, draw(Drawing::smoothMesh),
        (Stream{begin(GL_POLYGON), normal(-qNaN, -0.0f, infinity),
                vertex(qNaN, infinity, -infinity), normal(n4.x, n4.y, n4.z), vertex(v4), end()}));
}

}  // namespace

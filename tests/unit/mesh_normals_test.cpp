// Normals from positions on the mesh records: exact face normals of a cube, the weighting by
// area, and the faces that have no normal to give (no area, an index outside the slots).
#include "mesh/mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

namespace {

void setFace(Face& face, std::initializer_list<int> corners)
{
    face.vertexCount = static_cast<std::int32_t>(corners.size());
    int k = 0;
    for (int c : corners) face.vertexIndices[k++] = static_cast<std::int16_t>(c);
}

// A cube of side 2 round the origin, its faces counter-clockwise seen from outside; vertex i
// is at (+-1, +-1, +-1) with bit 0 for x, 1 for y, 2 for z.
std::unique_ptr<SmoothMesh> cube()
{
    auto mesh = std::make_unique<SmoothMesh>();
    mesh->vertexCount = 8;
    for (int i = 0; i < 8; ++i)
        mesh->vertices[i] = {(i & 1) != 0 ? 1.0f : -1.0f, (i & 2) != 0 ? 1.0f : -1.0f,
                             (i & 4) != 0 ? 1.0f : -1.0f};
    mesh->faceCount = 6;
    setFace(mesh->faces[0], {1, 3, 7, 5});
    setFace(mesh->faces[1], {0, 4, 6, 2});
    setFace(mesh->faces[2], {2, 6, 7, 3});
    setFace(mesh->faces[3], {0, 1, 5, 4});
    setFace(mesh->faces[4], {4, 5, 7, 6});
    setFace(mesh->faces[5], {0, 2, 3, 1});
    return mesh;
}

::testing::AssertionResult is(const Vector& v, float x, float y, float z)
{
    if (v.x == x && v.y == y && v.z == z && v.w == 1) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << v.x << ", " << v.y << ", " << v.z << ", " << v.w
                                         << "), not (" << x << ", " << y << ", " << z << ", 1)";
}

const Vector untouched = {7, 7, 7, 7};

TEST(FaceNormals, OfACubeAreItsAxesExactly)
{
    auto smooth = cube();
    for (Vector& n : smooth->vertexNormals) n = untouched;
    computeFaceNormals(*smooth);
    const float expected[6][3] = {{1, 0, 0},  {-1, 0, 0}, {0, 1, 0},
                                  {0, -1, 0}, {0, 0, 1},  {0, 0, -1}};
    for (int f = 0; f < 6; ++f)
        EXPECT_TRUE(is(smooth->faces[f].normal, expected[f][0], expected[f][1], expected[f][2]))
            << "face " << f;
    EXPECT_EQ(smooth->vertexNormals[0].x, 7) << "the vertex normals were touched";

    // The Mesh form gives the same bits.
    auto flat = std::make_unique<Mesh>();
    flat->faceCount = smooth->faceCount;
    for (int i = 0; i < 8; ++i) flat->vertices[i] = smooth->vertices[i];
    for (int f = 0; f < 6; ++f) flat->faces[f] = smooth->faces[f];
    for (int f = 0; f < 6; ++f) flat->faces[f].normal = untouched;
    computeFaceNormals(*flat);
    for (int f = 0; f < 6; ++f)
        EXPECT_TRUE(is(flat->faces[f].normal, expected[f][0], expected[f][1], expected[f][2]))
            << "face " << f;
}

TEST(VertexNormals, OfACubePointFromTheCentreThroughEachCorner)
{
    auto mesh = cube();
    for (Face& face : mesh->faces) face.normal = untouched;
    computeVertexNormals(*mesh);
    const float third = static_cast<float>(1 / std::sqrt(3.0));
    for (int i = 0; i < 8; ++i) {
        const Point p = mesh->vertices[i];
        EXPECT_TRUE(is(mesh->vertexNormals[i], p.x * third, p.y * third, p.z * third))
            << "vertex " << i;
    }
    // Slots that no face touches have no normal; the face normals are left alone.
    EXPECT_TRUE(is(mesh->vertexNormals[8], 0, 0, 0));
    EXPECT_TRUE(is(mesh->vertexNormals[meshVertexCapacity - 1], 0, 0, 0));
    EXPECT_EQ(mesh->faces[0].normal.x, 7);
}

TEST(VertexNormals, WeighTheFacesRoundAVertexByTheirArea)
{
    // Vertex 1 is shared by a 2 by 2 floor (normal +z) and a 1 by 1 wall (normal +x): by area
    // its normal leans 4 to 1 towards +z.
    auto mesh = std::make_unique<SmoothMesh>();
    const Point points[] = {{-2, 0, 0}, {0, 0, 0}, {0, 2, 0}, {-2, 2, 0},
                            {0, 0, 1},  {0, 1, 1}, {0, 1, 0}};
    for (int i = 0; i < 7; ++i) mesh->vertices[i] = points[i];
    mesh->faceCount = 2;
    setFace(mesh->faces[0], {0, 1, 2, 3});
    setFace(mesh->faces[1], {1, 6, 5, 4});
    computeVertexNormals(*mesh);
    const Vector n = mesh->vertexNormals[1];
    EXPECT_FLOAT_EQ(n.x, static_cast<float>(1 / std::sqrt(17.0)));
    EXPECT_EQ(n.y, 0);
    EXPECT_FLOAT_EQ(n.z, static_cast<float>(4 / std::sqrt(17.0)));
    EXPECT_TRUE(is(mesh->vertexNormals[0], 0, 0, 1));
    EXPECT_TRUE(is(mesh->vertexNormals[4], 1, 0, 0));
}

// Faces with no normal to give, beside one that has: each gets (0, 0, 0, 1), adds nothing to its
// vertices, and leaves the good face's normal as it would be alone. The loader never makes such
// faces: it refuses a file whose index is out of range, with a message naming the line.
TEST(Normals, AFaceWithoutAreaOrWithAnIndexOutsideTheSlotsHasNone)
{
    const struct {
        const char* what;
        std::initializer_list<int> corners;
    } cases[] = {
        {"three corners on a line", {0, 1, 2}},
        {"a corner twice", {0, 1, 0}},
        {"two corners", {0, 1}},
        {"no corners", {}},
        {"an index below the slots", {0, 1, -1}},
        {"an index past the slots", {0, 1, meshVertexCapacity}},
    };
    for (const auto& c : cases) {
        auto mesh = std::make_unique<SmoothMesh>();
        mesh->vertices[0] = {0, 0, 0};
        mesh->vertices[1] = {1, 0, 0};
        mesh->vertices[2] = {2, 0, 0};
        mesh->vertices[3] = {0, 1, 0};
        mesh->faceCount = 2;
        setFace(mesh->faces[0], c.corners);
        mesh->faces[0].normal = untouched;
        setFace(mesh->faces[1], {0, 1, 3});
        computeFaceNormals(*mesh);
        computeVertexNormals(*mesh);
        EXPECT_TRUE(is(mesh->faces[0].normal, 0, 0, 0)) << c.what;
        EXPECT_TRUE(is(mesh->faces[1].normal, 0, 0, 1)) << c.what;
        EXPECT_TRUE(is(mesh->vertexNormals[0], 0, 0, 1)) << c.what;
        EXPECT_TRUE(is(mesh->vertexNormals[2], 0, 0, 0)) << c.what;
    }
}

TEST(Normals, KeepToTheRecordWhateverItsCounts)
{
    // A face count past the slots covers every slot and no more; more corners than a face holds
    // count its first faceCornerCapacity. A face count of zero or less sets nothing.
    auto mesh = std::make_unique<SmoothMesh>();
    const Point square[] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    for (int i = 0; i < 4; ++i) mesh->vertices[i] = square[i];
    for (Face& face : mesh->faces) setFace(face, {0, 1, 2, 3, 0, 0, 0, 0});
    mesh->faces[0].vertexCount = 1000;
    mesh->faceCount = std::numeric_limits<std::int32_t>::max();
    computeFaceNormals(*mesh);
    computeVertexNormals(*mesh);
    EXPECT_TRUE(is(mesh->faces[0].normal, 0, 0, 1));
    EXPECT_TRUE(is(mesh->faces[meshFaceCapacity - 1].normal, 0, 0, 1));
    EXPECT_TRUE(is(mesh->vertexNormals[2], 0, 0, 1));

    for (std::int32_t count : {0, -1}) {
        mesh->faceCount = count;
        mesh->faces[0].normal = untouched;
        computeFaceNormals(*mesh);
        EXPECT_EQ(mesh->faces[0].normal.x, 7) << "face count " << count;
        computeVertexNormals(*mesh);
        EXPECT_TRUE(is(mesh->vertexNormals[2], 0, 0, 0)) << "face count " << count;
    }
}

}  // namespace

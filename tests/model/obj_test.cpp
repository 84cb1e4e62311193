// OBJ files read exactly: corners in the file's order, relative indices, faces kept whole or cut
// by ear clipping, the file's own normals with hard edges split.
#include "model_files.h"

#include <algorithm>

using namespace modeltest;

namespace {

TEST(Obj, KeepsCornersInFileOrderAndResolvesNegativeIndices)
{
    const std::string path = write("order.obj",
                                   "# a square, then a triangle by relative indices\n"
                                   "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                                   "vt 0 0\n"
                                   "f 1/1 2/1 3/1 4\n"
                                   "v 0 0 1\n"
                                   "f -1 -4/-1 -3\n");
    Loaded l = loadSmooth(path);
    ASSERT_TRUE(l.result.ok) << l.result.message;
    EXPECT_EQ(l.result.message, "");
    EXPECT_EQ(l.smooth->vertexCount, 5);
    ASSERT_EQ(l.smooth->faceCount, 2);
    EXPECT_EQ(corners(l.smooth->faces[0]), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(corners(l.smooth->faces[1]), (std::vector<int>{4, 1, 2}));
    const Point p = l.smooth->vertices[4];
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    EXPECT_EQ(p.z, 1);
    EXPECT_TRUE(pointsAlong(l.smooth->faces[0].normal, 0, 0, 1));
    EXPECT_TRUE(pointsAlong(l.smooth->faces[1].normal, 1, 0, 1));

    auto mesh = std::make_unique<Mesh>();
    ASSERT_TRUE(loadMesh(path, *mesh).ok);
    EXPECT_EQ(mesh->vertexCount, 5);
    ASSERT_EQ(mesh->faceCount, 2);
    EXPECT_EQ(corners(mesh->faces[1]), (std::vector<int>{4, 1, 2}));
    EXPECT_TRUE(pointsAlong(mesh->faces[1].normal, 1, 0, 1));
}

std::string combObj(int corners)
{
    std::string text;
    for (int k = 0; k < corners; ++k)
        text += "v " + std::to_string(comb[k][0]) + " " + std::to_string(comb[k][1]) + " 0\n";
    text += "f";
    for (int k = 1; k <= corners; ++k) text += " " + std::to_string(k);
    return text + "\n";
}

TEST(Obj, CutsAFaceOfTwelveCornersIntoTrianglesInsideItsOutline)
{
    Loaded l = loadSmooth(write("comb.obj", combObj(12)));
    ASSERT_TRUE(l.result.ok) << l.result.message;
    expectCombCut(*l.smooth, 10);
    for (int f = 0; f < 10; ++f) EXPECT_TRUE(pointsAlong(l.smooth->faces[f].normal, 0, 0, 1));
}

TEST(Obj, KeepsAConcaveFaceOfEightCornersAsOnePolygon)
{
    // The comb's first 8 corners are concave too: (5, 1) turns inwards.
    Loaded l = loadSmooth(write("eight.obj", combObj(8)));
    ASSERT_TRUE(l.result.ok) << l.result.message;
    ASSERT_EQ(l.smooth->faceCount, 1);
    EXPECT_EQ(corners(l.smooth->faces[0]), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST(Obj, SplitsAVertexWhoseCornersCarryDifferentNormals)
{
    // A floor and a wall meeting along the edge from position 3 to position 4 (from 1), each with
    // its own normal: a hard edge.
    const std::string path = write("hard_edge.obj",
                                   "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 1 1 1\nv 0 1 1\n"
                                   "vn 0 0 1\nvn 0 -1 0\nvn 0 0 1\n"
                                   "f 1//1 2//1 3//1 4//1\n"
                                   "f 4//2 3//2 5//2 6//2\n"
                                   "f 1//3 3//3 4//3\n");  // another vn of the same value
    Loaded l = loadSmooth(path);
    ASSERT_TRUE(l.result.ok) << l.result.message;
    // Positions 2 and 3 (from 0) are split once each, in the order the wall meets them.
    ASSERT_EQ(l.smooth->vertexCount, 8);
    EXPECT_EQ(corners(l.smooth->faces[0]), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(corners(l.smooth->faces[1]), (std::vector<int>{6, 7, 4, 5}));
    EXPECT_EQ(corners(l.smooth->faces[2]), (std::vector<int>{0, 2, 3}));
    const Point split = l.smooth->vertices[6];
    EXPECT_EQ(split.x, 0);
    EXPECT_EQ(split.y, 1);
    EXPECT_EQ(split.z, 0);
    for (int v : {0, 1, 2, 3}) EXPECT_TRUE(pointsAlong(l.smooth->vertexNormals[v], 0, 0, 1));
    for (int v : {4, 5, 6, 7}) EXPECT_TRUE(pointsAlong(l.smooth->vertexNormals[v], 0, -1, 0));

    // Face normals only: nothing to split.
    auto mesh = std::make_unique<Mesh>();
    ASSERT_TRUE(loadMesh(path, *mesh).ok);
    EXPECT_EQ(mesh->vertexCount, 6);
    EXPECT_EQ(corners(mesh->faces[1]), (std::vector<int>{3, 2, 4, 5}));
}

TEST(Obj, PassesOverMaterialsThatAreMissingAndOtherStatements)
{
    Loaded l = loadSmooth(write("materials.obj",
                                "mtllib nowhere.mtl\no thing\ng side\ns 1\nusemtl red\n"
                                "v 0 0 0 1\nv 1 0 0 0.5 0.5 0.5\n\tv 0 1 0\r\n"
                                "l 1 2\np 3\nf 1 2 3\n"));
    ASSERT_TRUE(l.result.ok) << l.result.message;
    EXPECT_EQ(l.smooth->vertexCount, 3);
    EXPECT_EQ(l.smooth->faceCount, 1);
}

}  // namespace

// OBJ files read exactly: corners in the file's order, relative indices, convex faces kept whole
// and the others cut by ear clipping, the file's own normals with hard edges split.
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

TEST(Obj, CutsAFaceOfTwelveCornersIntoTrianglesInsideItsOutline)
{
    Loaded l = loadSmooth(write("comb.obj", outlineObj(comb)));
    ASSERT_TRUE(l.result.ok) << l.result.message;
    expectCombCut(*l.smooth);
    for (int f = 0; f < 10; ++f) EXPECT_TRUE(pointsAlong(l.smooth->faces[f].normal, 0, 0, 1));
}

TEST(Obj, KeepsAConvexFaceOfUpToEightCornersWholeAndCutsAConcaveOne)
{
    const struct {
        const char* name;
        Outline outline;
        bool whole;
    } faces[] = {
        {"octagon", {{2, 0}, {4, 0}, {6, 2}, {6, 4}, {4, 6}, {2, 6}, {0, 4}, {0, 2}}, true},
        // A corner given twice and one on a straight edge are still convex.
        {"square", {{0, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}}, true},
        // GL fills a concave polygon as if it were convex, both notches of the arrow included.
        {"arrow", {{0, 1}, {3, 1}, {3, 0}, {5, 2}, {3, 4}, {3, 3}, {0, 3}}, false},
        {"comb_start", {comb.begin(), comb.begin() + 8}, false},
        {"notch", {{0, 0}, {2, 0}, {2, 0}, {4, 0}, {4, 4}, {2, 1}, {0, 4}}, false},
    };
    for (const auto& face : faces) {
        Loaded l = loadSmooth(write(std::string(face.name) + ".obj", outlineObj(face.outline)));
        ASSERT_TRUE(l.result.ok) << l.result.message;
        const int n = static_cast<int>(face.outline.size());
        if (face.whole) {
            ASSERT_EQ(l.smooth->faceCount, 1) << face.name;
            std::vector<int> order(face.outline.size());
            for (int k = 0; k < n; ++k) order[k] = k;
            EXPECT_EQ(corners(l.smooth->faces[0]), order) << face.name;
        } else {
            ASSERT_EQ(l.smooth->faceCount, n - 2) << face.name;
            expectCut(*l.smooth, face.outline, 0, n - 2);
        }
        // The triangles keep the whole face's normal.
        for (int f = 0; f < l.smooth->faceCount; ++f)
            EXPECT_TRUE(pointsAlong(l.smooth->faces[f].normal, 0, 0, 1)) << face.name;
    }

    // A pentagram turns one way at every corner but goes round twice: cut too.
    Loaded l = loadSmooth(
        write("pentagram.obj", outlineObj({{0, 3}, {-2, -3}, {3, 1}, {-3, 1}, {2, -3}})));
    ASSERT_TRUE(l.result.ok) << l.result.message;
    EXPECT_EQ(l.smooth->faceCount, 3);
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

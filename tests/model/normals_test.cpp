// Face normals by Newell's method, vertex normals as the area-weighted mean round a vertex, zero
// for what has no area; the same normals from the mesh records' own functions; and fitMesh.
#include "model/tools/tools.h"
#include "model_files.h"

#include <cstring>

using namespace modeltest;

namespace {

TEST(Normals, WeighsTheFacesRoundAVertexByTheirArea)
{
    // Vertex 1 (from 0) is shared by a 2 by 2 floor (area 4, normal +z) and a 1 by 1 wall
    // (area 1, normal +x), each meeting it at a right angle: by area the normal leans 4 to 1
    // towards +z, where by angle it would halve the two.
    Loaded l = loadSmooth(write("area.obj",
                                "v -2 0 0\nv 0 0 0\nv 0 2 0\nv -2 2 0\n"
                                "v 0 0 1\nv 0 1 1\nv 0 1 0\n"
                                "f 1 2 3 4\nf 2 7 6 5\n"));
    ASSERT_TRUE(l.result.ok) << l.result.message;
    EXPECT_TRUE(pointsAlong(l.smooth->faces[0].normal, 0, 0, 1));
    EXPECT_TRUE(pointsAlong(l.smooth->faces[1].normal, 1, 0, 0));
    EXPECT_TRUE(pointsAlong(l.smooth->vertexNormals[1], 1, 0, 4));
    EXPECT_TRUE(pointsAlong(l.smooth->vertexNormals[0], 0, 0, 1));
    EXPECT_TRUE(pointsAlong(l.smooth->vertexNormals[4], 1, 0, 0));
}

TEST(Normals, TakesNewellsNormalOfANonPlanarFace)
{
    // A square with one corner lifted: Newell's normal is the mean of the corners' cross
    // products, (-1, -1, 4) scaled here, where one corner's cross product alone would tilt.
    Loaded l = loadSmooth(write("lifted.obj", "v 0 0 0\nv 2 0 0\nv 2 2 1\nv 0 2 0\nf 1 2 3 4\n"));
    ASSERT_TRUE(l.result.ok) << l.result.message;
    EXPECT_TRUE(pointsAlong(l.smooth->faces[0].normal, -1, -1, 4));
}

TEST(Normals, GivesAFaceWithoutAreaAndItsLoneVerticesTheZeroNormal)
{
    Loaded l = loadSmooth(write("flat.obj",
                                "v 0 0 0\nv 1 0 0\nv 2 0 0\nv 0 1 0\nv 3 3 3\n"
                                "f 1 2 3\nf 1 2 4\n"));
    ASSERT_TRUE(l.result.ok) << l.result.message;
    const Vector zero = l.smooth->faces[0].normal;
    EXPECT_EQ(zero.x, 0);
    EXPECT_EQ(zero.y, 0);
    EXPECT_EQ(zero.z, 0);
    EXPECT_EQ(zero.w, 1);
    // Vertex 2 lies on the flat face alone and vertex 4 on none; vertex 0 has the other face.
    for (int v : {2, 4}) {
        const Vector n = l.smooth->vertexNormals[v];
        EXPECT_EQ(length(n), 0) << "vertex " << v;
        EXPECT_EQ(n.w, 1);
    }
    EXPECT_TRUE(pointsAlong(l.smooth->vertexNormals[0], 0, 0, 1));
}

// Where every face fits a Face and the file gives no normals, the loader's normals are what
// computeFaceNormals and computeVertexNormals make of its positions and faces, bit for bit.
TEST(Normals, AreThoseTheMeshRecordsComputeFromThePositions)
{
    const struct {
        const char* name;
        Model model;
    } models[] = {{"teapot", makeTeapot(teapotSteps)},
                  {"torus", makeTorus(1.0f, 0.4f, 48, 24)},
                  {"cube", makeCube()}};
    for (const auto& m : models) {
        for (const char* extension : {".obj", ".off"}) {
            const std::string path = folder() + "/" + m.name + "_normals" + extension;
            ASSERT_TRUE(extension[2] == 'b' ? writeObj(m.model, path) : writeOff(m.model, path));
            Loaded l = loadSmooth(path);
            ASSERT_TRUE(l.result.ok) << l.result.message;
            auto mine = std::make_unique<SmoothMesh>(*l.smooth);
            for (int f = 0; f < mine->faceCount; ++f) mine->faces[f].normal = {9, 9, 9, 9};
            for (Vector& n : mine->vertexNormals) n = {9, 9, 9, 9};
            computeFaceNormals(*mine);
            computeVertexNormals(*mine);
            for (int f = 0; f < l.smooth->faceCount; ++f)
                ASSERT_EQ(
                    std::memcmp(&mine->faces[f].normal, &l.smooth->faces[f].normal, sizeof(Vector)),
                    0)
                    << path << " face " << f;
            for (int v = 0; v < l.smooth->vertexCount; ++v)
                ASSERT_EQ(std::memcmp(&mine->vertexNormals[v], &l.smooth->vertexNormals[v],
                                      sizeof(Vector)),
                          0)
                    << path << " vertex " << v;

            auto flat = std::make_unique<Mesh>();
            ASSERT_TRUE(loadMesh(path, *flat).ok);
            for (int f = 0; f < flat->faceCount; ++f) flat->faces[f].normal = {9, 9, 9, 9};
            computeFaceNormals(*flat);
            for (int f = 0; f < flat->faceCount; ++f)
                ASSERT_EQ(
                    std::memcmp(&flat->faces[f].normal, &l.smooth->faces[f].normal, sizeof(Vector)),
                    0)
                    << path << " flat face " << f;
        }
    }
}

TEST(Fit, CentresTheBoxAndScalesItsLongestSideToTheSize)
{
    auto mesh = std::make_unique<Mesh>();
    ASSERT_TRUE(loadMesh(write("box.obj", "v 1 2 3\nv 5 4 4\nv 3 2 3\nf 1 2 3\n"), *mesh).ok);
    fitMesh(*mesh, 2);
    // The box was 4 by 2 by 1 round (3, 3, 3.5).
    const Point a = mesh->vertices[0], b = mesh->vertices[1];
    EXPECT_FLOAT_EQ(a.x, -1);
    EXPECT_FLOAT_EQ(a.y, -0.5f);
    EXPECT_FLOAT_EQ(a.z, -0.25f);
    EXPECT_FLOAT_EQ(b.x, 1);
    EXPECT_FLOAT_EQ(b.y, 0.5f);
    EXPECT_FLOAT_EQ(b.z, 0.25f);
}

}  // namespace

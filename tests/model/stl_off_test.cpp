// STL, ASCII and binary, welded by exact position with its facet normals as face normals; OFF
// with its comments and colours.
#include "model_files.h"

#include <cstdint>
#include <cstring>

using namespace modeltest;

namespace {

// Two triangles of the unit square in z = 0 that share an edge, the second with a facet normal
// of zero length; -0 and +0 are one place.
const char* const asciiSquare =
    "solid square\n"
    "  facet normal 0 0 5\n    outer loop\n"
    "      vertex 0 0 0\n      vertex 1 0 0\n      vertex 1 1 0\n"
    "    endloop\n  endfacet\n"
    "  FACET NORMAL 0 0 0\n    OUTER LOOP\n"
    "      vertex -0 0 0\n      vertex 1 1 0\n      vertex 0 1 0\n"
    "    ENDLOOP\n  ENDFACET\n"
    "endsolid square\n";

std::string binaryStl(const std::vector<std::vector<float>>& triangles, std::uint32_t count,
                      const char* header = "binary")
{
    std::string bytes(80, '\0');
    std::memcpy(&bytes[0], header, std::strlen(header));
    bytes.append(reinterpret_cast<const char*>(&count), sizeof count);
    for (const auto& t : triangles) {
        bytes.append(reinterpret_cast<const char*>(t.data()), 12 * sizeof(float));
        bytes.append(2, '\0');
    }
    return bytes;
}

void expectWeldedSquare(const Loaded& l)
{
    ASSERT_TRUE(l.result.ok) << l.result.message;
    EXPECT_EQ(l.smooth->vertexCount, 4);
    ASSERT_EQ(l.smooth->faceCount, 2);
    EXPECT_EQ(corners(l.smooth->faces[0]), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(corners(l.smooth->faces[1]), (std::vector<int>{0, 2, 3}));
    EXPECT_TRUE(pointsAlong(l.smooth->faces[0].normal, 0, 0, 1));
    EXPECT_TRUE(pointsAlong(l.smooth->faces[1].normal, 0, 0, 1));
    for (int v = 0; v < 4; ++v) EXPECT_TRUE(pointsAlong(l.smooth->vertexNormals[v], 0, 0, 1));
}

TEST(Stl, WeldsAsciiTrianglesByExactPosition)
{
    expectWeldedSquare(loadSmooth(write("square.stl", asciiSquare)));
}

TEST(Stl, WeldsBinaryTrianglesEvenWhenTheHeaderSaysSolid)
{
    const std::vector<std::vector<float>> square = {{0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 1, 0},
                                                    {0, 0, 0, -0.0f, 0, 0, 1, 1, 0, 0, 1, 0}};
    expectWeldedSquare(loadSmooth(write("square_binary.stl", binaryStl(square, 2, "solid x"))));
}

TEST(Stl, TakesTheFacetNormalAsTheFaceNormal)
{
    // Wound towards -z, but the file says +x: the file's normal is kept.
    Loaded l = loadSmooth(write("facet.stl",
                                "solid s\nfacet normal 2 0 0\nouter loop\n"
                                "vertex 0 0 0\nvertex 0 1 0\nvertex 1 0 0\n"
                                "endloop\nendfacet\nendsolid s\n"));
    ASSERT_TRUE(l.result.ok) << l.result.message;
    EXPECT_TRUE(pointsAlong(l.smooth->faces[0].normal, 1, 0, 0));
}

TEST(Stl, CutsALargeFacetInItsOwnWindingWhateverItsNormalSays)
{
    // The comb as one ASCII facet whose normal points against its winding: the cut follows the
    // corners, the faces keep the file's normal.
    std::string text = "solid comb\nfacet normal 0 0 -1\nouter loop\n";
    for (const auto& corner : comb)
        text += "vertex " + std::to_string(corner[0]) + " " + std::to_string(corner[1]) + " 0\n";
    Loaded l = loadSmooth(write("comb.stl", text + "endloop\nendfacet\nendsolid comb\n"));
    ASSERT_TRUE(l.result.ok) << l.result.message;
    expectCombCut(*l.smooth, 10);
    EXPECT_TRUE(pointsAlong(l.smooth->faces[0].normal, 0, 0, -1));
}

TEST(Off, ReadsPastCommentsAndColours)
{
    Loaded l = loadSmooth(write("colours.off",
                                "OFF # the header\n"
                                "# counts: vertices faces edges\n"
                                "4 2 0\n"
                                "0 0 0\n1 0 0 # a comment after a vertex\n\n1 1 0\n0 1 0\n"
                                "3 0 1 2 255 0 0\n"
                                "4 0 2 3 1 0.5 0.5 0.5 1.0\n"));
    // The second face has 4 corners: 0 2 3 1, then its colour.
    ASSERT_TRUE(l.result.ok) << l.result.message;
    EXPECT_EQ(l.smooth->vertexCount, 4);
    ASSERT_EQ(l.smooth->faceCount, 2);
    EXPECT_EQ(corners(l.smooth->faces[0]), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(corners(l.smooth->faces[1]), (std::vector<int>{0, 2, 3, 1}));
}

TEST(Off, ReadsCountsOnTheHeaderLineAndColouredVertices)
{
    Loaded l = loadSmooth(write("coff.off",
                                "COFF 3 1 3\n0 0 0 9 9 9 1\n1 0 0 9 9 9 1\n"
                                "0 1 0 9 9 9 1\n3 0 1 2\n"));
    ASSERT_TRUE(l.result.ok) << l.result.message;
    EXPECT_EQ(l.smooth->vertexCount, 3);
    EXPECT_EQ(l.smooth->vertices[1].x, 1);
    EXPECT_TRUE(pointsAlong(l.smooth->faces[0].normal, 0, 0, 1));
}

}  // namespace

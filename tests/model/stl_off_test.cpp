// STL, ASCII and binary, welded by exact position, its face normals from the winding; OFF with
// its comments and colours; a byte-order mark before each text form.
#include "model_files.h"

#include <cstdint>
#include <cstring>

using namespace modeltest;

namespace {

// Two triangles of the unit square in z = 0 that share an edge, the second with a facet normal
// of zero length, which is not read; -0 and +0 are one place.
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

TEST(Stl, TakesTheFaceNormalsFromTheWindingNotTheFacets)
{
    // The square wound towards +z, one facet normal against the winding and one sideways: the
    // winding decides, so neighbours agree and the shared vertices are lit as the faces are.
    Loaded l = loadSmooth(write("facets.stl",
                                "solid s\nfacet normal 0 0 -1\nouter loop\n"
                                "vertex 0 0 0\nvertex 1 0 0\nvertex 1 1 0\n"
                                "endloop\nendfacet\n"
                                "facet normal 2 0 0\nouter loop\n"
                                "vertex 0 0 0\nvertex 1 1 0\nvertex 0 1 0\n"
                                "endloop\nendfacet\nendsolid s\n"));
    expectWeldedSquare(l);
}

TEST(Stl, CutsALargeFacetInItsOwnWinding)
{
    // The comb as one ASCII facet whose normal points against its winding: the cut and the
    // normal both follow the corners.
    std::string text = "solid comb\nfacet normal 0 0 -1\nouter loop\n";
    for (const auto& corner : comb)
        text += "vertex " + std::to_string(corner[0]) + " " + std::to_string(corner[1]) + " 0\n";
    Loaded l = loadSmooth(write("comb.stl", text + "endloop\nendfacet\nendsolid comb\n"));
    ASSERT_TRUE(l.result.ok) << l.result.message;
    expectCombCut(*l.smooth);
    EXPECT_TRUE(pointsAlong(l.smooth->faces[0].normal, 0, 0, 1));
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

TEST(TextForms, ReadPastAByteOrderMark)
{
    const std::string mark = "\xEF\xBB\xBF";
    const struct {
        const char* name;
        std::string text;
    } files[] = {
        {"mark.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3\nf 1 3 4\n"},
        {"mark.stl", asciiSquare},
        {"mark.off", "OFF\n4 2 0\n0 0 0\n1 0 0\n1 1 0\n0 1 0\n3 0 1 2\n3 0 2 3\n"},
    };
    for (const auto& file : files) {
        Loaded l = loadSmooth(write(file.name, mark + file.text));
        expectWeldedSquare(l);
        // Only at the start: elsewhere it is no part of the format.
        EXPECT_FALSE(loadSmooth(write(file.name, file.text + mark)).result.ok) << file.name;
    }
}

}  // namespace

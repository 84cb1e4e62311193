// A model up to the records' capacity loads whole; one beyond it is refused with its counts,
// never cut.
#include "model_files.h"

using namespace modeltest;

namespace {

// A grid of columns by rows vertices in z = 0, two triangles a cell, with every corner's normal
// given as the vn named (or none).
std::string gridObj(int columns, int rows, const char* normals = "")
{
    std::string text;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            text += "v " + std::to_string(c) + " " + std::to_string(r) + " 0\n";
    text += "vn 0 0 1\nvn 0 1 1\n";
    auto at = [&](int c, int r) { return std::to_string(r * columns + c + 1) + normals; };
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < columns; ++c) {
            text += "f " + at(c, r) + " " + at(c + 1, r) + " " + at(c + 1, r + 1) + "\n";
            text += "f " + at(c, r) + " " + at(c + 1, r + 1) + " " + at(c, r + 1) + "\n";
        }
    return text;
}

std::string refusal(const std::string& path, int vertices, int faces)
{
    return path + ": " + std::to_string(vertices) + " vertices and " + std::to_string(faces) +
           " faces, more than a mesh holds (8192 vertices, 16384 faces): load it with "
           "OverCapacity::simplify to simplify it to fit, or reduce it first in a modelling tool";
}

TEST(Capacity, LoadsAModelOfEveryVertexSlot)
{
    Loaded l = loadSmooth(write("full.obj", gridObj(128, 64)));
    ASSERT_TRUE(l.result.ok) << l.result.message;
    EXPECT_EQ(l.smooth->vertexCount, meshVertexCapacity);
    EXPECT_EQ(l.smooth->faceCount, 2 * 127 * 63);
}

TEST(Capacity, RefusesOneVertexTooMany)
{
    // The vertex past the capacity is one that no face uses: it still counts.
    const std::string path = write("one_more.obj", gridObj(128, 64) + "v 9 9 9\n");
    auto mesh = std::make_unique<Mesh>();
    EXPECT_EQ(loadMesh(path, *mesh).message, refusal(path, 8193, 16002));
    EXPECT_EQ(mesh->vertexCount, 0);
    EXPECT_EQ(loadSmooth(path).result.message, refusal(path, 8193, 16002));
}

TEST(Capacity, CountsVerticesAfterSplittingHardEdges)
{
    // 64 by 128 positions fill the slots; the faces of the upper half take the second normal,
    // so the row where the halves meet splits into 64 vertices more.
    std::string text = gridObj(64, 128, "//1");
    const std::size_t half = text.find("f " + std::to_string(64 * 64 + 1) + "//1");
    ASSERT_NE(half, std::string::npos);
    for (std::size_t at = text.find("//1", half); at != std::string::npos;
         at = text.find("//1", at))
        text[at + 2] = '2';
    const std::string path = write("split.obj", text);
    // Face normals only: nothing splits.
    auto mesh = std::make_unique<Mesh>();
    EXPECT_TRUE(loadMesh(path, *mesh).ok);
    EXPECT_EQ(loadSmooth(path).result.message, refusal(path, 8192 + 64, 2 * 63 * 127));
}

TEST(Capacity, RefusesOneFaceTooMany)
{
    std::string full = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";
    for (int f = 0; f < meshFaceCapacity; ++f) full += "f 1 2 3\n";
    Loaded l = loadSmooth(write("faces.obj", full));
    ASSERT_TRUE(l.result.ok) << l.result.message;
    EXPECT_EQ(l.smooth->faceCount, meshFaceCapacity);

    const std::string path = write("more_faces.obj", full + "f 3 2 1\n");
    EXPECT_EQ(loadSmooth(path).result.message, refusal(path, 3, 16385));
}

TEST(Capacity, CountsTheTrianglesALargeFaceIsCutInto)
{
    // One face of 16387 corners round a circle: 16385 triangles.
    std::string text;
    const int corners = meshFaceCapacity + 3;
    for (int k = 0; k < corners; ++k) {
        const double a = 6.283185307179586 * k / corners;
        text += "v " + std::to_string(std::cos(a)) + " " + std::to_string(std::sin(a)) + " 0\n";
    }
    text += "f";
    for (int k = 1; k <= corners; ++k) text += " " + std::to_string(k);
    const std::string path = write("circle.obj", text + "\n");
    auto mesh = std::make_unique<Mesh>();
    EXPECT_EQ(loadMesh(path, *mesh).message, refusal(path, corners, 16385));
}

// A spiral band of 32 turns in z = 0, out along one side and back along the other, 8192
// positions; doubled, every corner is given twice and the first four times.
std::string spiralObj(double width, bool doubled)
{
    const int side = meshVertexCapacity / 2;
    std::string text;
    for (int k = 0; k < meshVertexCapacity; ++k) {
        const int along = k < side ? k : meshVertexCapacity - 1 - k;
        const double a = 0.05 * along;
        const double r = (k < side ? 1 + width : 1) + 0.02 * along;
        char line[64];
        std::snprintf(line, sizeof line, "v %.9g %.9g 0\n", r * std::cos(a), r * std::sin(a));
        text += line;
    }
    text += "f";
    for (int k = 1; k <= meshVertexCapacity; ++k)
        text += " " + std::to_string(k) + (doubled ? " " + std::to_string(k) : "");
    return text + (doubled ? " 1 1\n" : "\n");
}

TEST(Capacity, CutsSpiralsOfThousandsOfCornersInsideTheirOutlines)
{
    // Doubled, 16386 corners make 16384 triangles, every face slot. A thin band has few ears,
    // far apart: a cut that took the cube of the corners' number looking for them took 40 s on
    // it (the tests' time-out is set for that).
    const struct {
        const char* name;
        double width;
        bool doubled;
        int triangles;
    } spirals[] = {{"every_slot.obj", 0.5, true, meshFaceCapacity},
                   {"thin.obj", 0.01, false, meshVertexCapacity - 2}};
    for (const auto& s : spirals) {
        Loaded l = loadSmooth(write(s.name, spiralObj(s.width, s.doubled)));
        ASSERT_TRUE(l.result.ok) << l.result.message;
        ASSERT_EQ(l.smooth->vertexCount, meshVertexCapacity);
        ASSERT_EQ(l.smooth->faceCount, s.triangles) << s.name;
        Outline spiral;
        for (int v = 0; v < meshVertexCapacity; ++v)
            spiral.push_back({l.smooth->vertices[v].x, l.smooth->vertices[v].y});
        ASSERT_GT(area(spiral), 0);
        expectCut(*l.smooth, spiral, 0, s.triangles);
    }
}

}  // namespace

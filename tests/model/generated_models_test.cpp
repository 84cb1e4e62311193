// The generated models read back: exactly what the generator made from OBJ and OFF, the same
// shape welded from STL, closed where the shape is closed, unit normals facing outwards.
#include "model/tools/tools.h"
#include "model_files.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

using namespace modeltest;

namespace {

// Each directed edge, with the number of faces that run along it that way.
std::map<std::pair<int, int>, int> directedEdges(const SmoothMesh& mesh)
{
    std::map<std::pair<int, int>, int> edges;
    for (int f = 0; f < mesh.faceCount; ++f) {
        const Face& face = mesh.faces[f];
        for (int k = 0; k < face.vertexCount; ++k)
            ++edges[{face.vertexIndices[k], face.vertexIndices[(k + 1) % face.vertexCount]}];
    }
    return edges;
}

// Faces agree in orientation (no directed edge twice); returns the number of loops that the
// edges without a partner form, each loop followed from edge to edge.
int openLoops(const SmoothMesh& mesh)
{
    const auto edges = directedEdges(mesh);
    std::map<int, int> open;  // vertex -> the next along its open edge
    for (const auto& e : edges) {
        EXPECT_EQ(e.second, 1) << "edge " << e.first.first << "-" << e.first.second;
        if (edges.count({e.first.second, e.first.first}) == 0) {
            EXPECT_EQ(open.count(e.first.first), 0u) << "two open edges leave one vertex";
            open[e.first.first] = e.first.second;
        }
    }
    int loops = 0;
    while (!open.empty()) {
        int at = open.begin()->first;
        while (open.count(at) != 0) {
            const int next = open[at];
            open.erase(at);
            at = next;
        }
        ++loops;
    }
    return loops;
}

// Twice the volume the faces enclose, times 3: positive when they face outwards.
double signedVolume(const SmoothMesh& mesh)
{
    double volume = 0;
    for (int f = 0; f < mesh.faceCount; ++f) {
        const Face& face = mesh.faces[f];
        const Point a = mesh.vertices[face.vertexIndices[0]];
        for (int k = 1; k + 1 < face.vertexCount; ++k) {
            const Point b = mesh.vertices[face.vertexIndices[k]];
            const Point c = mesh.vertices[face.vertexIndices[k + 1]];
            volume += a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) +
                      a.z * (b.x * c.y - b.y * c.x);
        }
    }
    return volume;
}

struct Generated {
    const char* name;
    Model model;
    int openings;  // loops of open edges the shape has
};

std::vector<Generated>& generated()
{
    // The teapot as published is open in six places: the rim's inner edge and the lid's outer
    // edge (the lid rests in the rim), and both ends of the spout and of the handle, which
    // stand in the body.
    static std::vector<Generated> models = {{"teapot", makeTeapot(teapotSteps), 6},
                                            {"torus", makeTorus(1.0f, 0.4f, 48, 24), 0},
                                            {"cube", makeCube(), 0}};
    return models;
}

TEST(GeneratedModels, ReadBackFromObjAndOffExactly)
{
    for (const Generated& g : generated()) {
        for (const char* extension : {".obj", ".off"}) {
            const std::string path = folder() + "/" + g.name + extension;
            ASSERT_TRUE(extension[2] == 'b' ? writeObj(g.model, path) : writeOff(g.model, path));
            Loaded l = loadSmooth(path);
            ASSERT_TRUE(l.result.ok) << l.result.message;
            ASSERT_EQ(l.smooth->vertexCount, int(g.model.points.size())) << path;
            ASSERT_EQ(l.smooth->faceCount, int(g.model.faces.size())) << path;
            for (int v = 0; v < l.smooth->vertexCount; ++v) {
                const Point p = l.smooth->vertices[v];
                const ModelPoint q = g.model.points[v];
                ASSERT_TRUE(p.x == q.x && p.y == q.y && p.z == q.z) << path << " vertex " << v;
            }
            for (int f = 0; f < l.smooth->faceCount; ++f)
                ASSERT_EQ(corners(l.smooth->faces[f]), g.model.faces[f]) << path << " face " << f;
        }
    }
}

TEST(GeneratedModels, AreClosedButForTheirOpeningsWithUnitNormalsFacingOut)
{
    for (const Generated& g : generated()) {
        const std::string path = folder() + "/" + g.name + "_shape.obj";
        ASSERT_TRUE(writeObj(g.model, path));
        Loaded l = loadSmooth(path);
        ASSERT_TRUE(l.result.ok) << l.result.message;
        const SmoothMesh& m = *l.smooth;
        EXPECT_EQ(openLoops(m), g.openings) << g.name;
        EXPECT_GT(signedVolume(m), 0) << g.name;
        for (int v = 0; v < m.vertexCount; ++v)
            ASSERT_NEAR(length(m.vertexNormals[v]), 1, 1e-6) << g.name << " vertex " << v;
        // Each face's normal agrees with its own winding, so with the outward orientation above.
        for (int f = 0; f < m.faceCount; ++f) {
            const Face& face = m.faces[f];
            const Point a = m.vertices[face.vertexIndices[0]];
            const Point b = m.vertices[face.vertexIndices[1]];
            const Point c = m.vertices[face.vertexIndices[2]];
            const double x = (b.y - a.y) * (c.z - a.z) - (b.z - a.z) * (c.y - a.y);
            const double y = (b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z);
            const double z = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
            const Vector n = face.normal;
            ASSERT_GE(n.x * x + n.y * y + n.z * z, 0) << g.name << " face " << f;
        }
    }
}

TEST(GeneratedModels, TeapotFacesAwayFromItsAxisUpAtTheLidAndDownUnderneath)
{
    const std::string path = folder() + "/teapot_out.obj";
    ASSERT_TRUE(writeObj(generated()[0].model, path));
    Loaded l = loadSmooth(path);
    ASSERT_TRUE(l.result.ok) << l.result.message;
    const SmoothMesh& m = *l.smooth;
    int body = 0;
    for (int v = 0; v < m.vertexCount; ++v) {
        const Point p = m.vertices[v];
        const Vector n = m.vertexNormals[v];
        if (p.y > 3.14f && std::hypot(p.x, p.z) < 0.4f) {
            EXPECT_GT(n.y, 0.95f) << "the knob's top";
        }
        if (p.y == 0 && std::hypot(p.x, p.z) < 1) {
            EXPECT_LT(n.y, -0.95f) << "the bottom";
        }
        // The widest band of the body, clear of spout and handle.
        if (p.y > 1.0f && p.y < 1.3f && std::fabs(p.z) > 1.0f) {
            EXPECT_GT(n.x * p.x + n.z * p.z, 0) << "vertex " << v;
            ++body;
        }
    }
    EXPECT_GT(body, 0);
}

TEST(GeneratedModels, WeldFromStlIntoTheSameShape)
{
    for (const Generated& g : generated()) {
        for (bool binary : {true, false}) {
            const std::string path = folder() + "/" + g.name + (binary ? "_b.stl" : "_a.stl");
            ASSERT_TRUE(writeStl(g.model, path, binary));
            Loaded l = loadSmooth(path);
            ASSERT_TRUE(l.result.ok) << l.result.message;
            std::vector<std::tuple<float, float, float>> read, made;
            for (int v = 0; v < l.smooth->vertexCount; ++v)
                read.emplace_back(l.smooth->vertices[v].x, l.smooth->vertices[v].y,
                                  l.smooth->vertices[v].z);
            for (const ModelPoint& p : g.model.points) made.emplace_back(p.x, p.y, p.z);
            std::sort(read.begin(), read.end());
            std::sort(made.begin(), made.end());
            EXPECT_EQ(read, made) << path;
            std::size_t triangles = 0;
            for (const auto& face : g.model.faces) triangles += face.size() - 2;
            EXPECT_EQ(std::size_t(l.smooth->faceCount), triangles) << path;
            EXPECT_EQ(openLoops(*l.smooth), g.openings) << path;
        }
    }
}

TEST(GeneratedModels, TheExampleTeapotIsWhatTheGeneratorMakes)
{
    const std::string path = folder() + "/teapot_example.obj";
    ASSERT_TRUE(writeObj(generated()[0].model, path));
    auto slurp = [](const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    };
    const std::string committed = slurp(ORVANDEL_EXAMPLE_MODELS "/teapot.obj");
    ASSERT_FALSE(committed.empty());
    EXPECT_TRUE(committed == slurp(path))
        << "regenerate it: make_models <dir>, then copy teapot.obj";
}

}  // namespace

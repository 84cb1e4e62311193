// Models beyond the records, simplified to fit when asked: closed stays closed, the surface stays
// near the original, the counts are told; refused as before when not asked.
#include "model/tools/tools.h"
#include "model_files.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <tuple>

using namespace modeltest;

namespace {

// The figure at its full size: 35000 vertices, 70000 triangles, closed.
const Model& figure()
{
    static const Model model = makeFigure(figureAround, figureAcross);
    return model;
}

std::string figurePath()
{
    static const std::string path = [] {
        const std::string p = folder() + "/figure.obj";
        if (!writeObj(figure(), p)) std::abort();
        return p;
    }();
    return path;
}

// Every directed edge once and its reverse once: each edge shared by exactly two faces, which
// agree in orientation.
template <typename Record>
::testing::AssertionResult closed(const Record& mesh)
{
    std::map<std::pair<int, int>, int> edges;
    for (int f = 0; f < mesh.faceCount; ++f) {
        const Face& face = mesh.faces[f];
        for (int k = 0; k < face.vertexCount; ++k)
            ++edges[{face.vertexIndices[k], face.vertexIndices[(k + 1) % face.vertexCount]}];
    }
    for (const auto& e : edges) {
        const auto back = edges.find({e.first.second, e.first.first});
        if (e.second != 1 || back == edges.end() || back->second != 1)
            return ::testing::AssertionFailure()
                   << "edge " << e.first.first << "-" << e.first.second << " is run along "
                   << e.second << " time(s) and back " << (back == edges.end() ? 0 : back->second)
                   << " time(s)";
    }
    return ::testing::AssertionSuccess();
}

struct P {
    double x, y, z;
};
P minus(P a, P b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double dot(P a, P b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
P at(const Point& p) { return {p.x, p.y, p.z}; }

// The distance from p to the triangle abc (the closest point by the triangle's regions).
double distance(P p, P a, P b, P c)
{
    const P ab = minus(b, a), ac = minus(c, a), ap = minus(p, a);
    const double d1 = dot(ab, ap), d2 = dot(ac, ap);
    auto length = [](P v) { return std::sqrt(dot(v, v)); };
    auto along = [&](P from, P edge, double t) {
        return P{from.x + edge.x * t, from.y + edge.y * t, from.z + edge.z * t};
    };
    if (d1 <= 0 && d2 <= 0) return length(ap);
    const P bp = minus(p, b);
    const double d3 = dot(ab, bp), d4 = dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return length(bp);
    const double vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return length(minus(p, along(a, ab, d1 / (d1 - d3))));
    const P cp = minus(p, c);
    const double d5 = dot(ab, cp), d6 = dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return length(cp);
    const double vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return length(minus(p, along(a, ac, d2 / (d2 - d6))));
    const double va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) {
        const double t = (d4 - d3) / ((d4 - d3) + (d5 - d6));
        return length(minus(p, along(b, minus(c, b), t)));
    }
    const double denominator = 1 / (va + vb + vc);
    const P q = along(along(a, ab, vb * denominator), ac, vc * denominator);
    return length(minus(p, q));
}

// The farthest that sampled points of the original lie from the simplified surface.
template <typename Record>
double farthestFromSurface(const Record& mesh, const std::vector<ModelPoint>& original, int step)
{
    double farthest = 0;
    for (std::size_t i = 0; i < original.size(); i += std::size_t(step)) {
        const P p{original[i].x, original[i].y, original[i].z};
        double nearest = 1e30;
        for (int f = 0; f < mesh.faceCount; ++f) {
            const Face& face = mesh.faces[f];
            nearest = std::min(nearest, distance(p, at(mesh.vertices[face.vertexIndices[0]]),
                                                 at(mesh.vertices[face.vertexIndices[1]]),
                                                 at(mesh.vertices[face.vertexIndices[2]])));
        }
        farthest = std::max(farthest, nearest);
    }
    return farthest;
}

// The figure's longest bounding-box side: its ring of 1 and bumped tube reach about 2.96.
double figureSize()
{
    float low = 1e30f, high = -1e30f;
    for (const ModelPoint& p : figure().points) {
        low = std::min(low, p.x);
        high = std::max(high, p.x);
    }
    return double(high) - low;
}

template <typename Record>
void expectFitsAndNear(const Record& mesh, const LoadResult& result, int facesBefore)
{
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_TRUE(result.message.empty());
    EXPECT_TRUE(result.simplified);
    EXPECT_EQ(result.facesBefore, facesBefore);
    EXPECT_EQ(result.facesAfter, mesh.faceCount);
    EXPECT_LE(mesh.faceCount, meshFaceCapacity);
    EXPECT_GT(mesh.faceCount, meshFaceCapacity / 2) << "simplified further than it needed";
    EXPECT_LE(mesh.vertexCount, meshVertexCapacity);
    for (int f = 0; f < mesh.faceCount; ++f) ASSERT_EQ(mesh.faces[f].vertexCount, 3);
    EXPECT_TRUE(closed(mesh));

    // Every vertex kept is a point of the original, and every 50th original point lies within
    // the stated share of the model's size of the simplified surface.
    std::set<std::tuple<float, float, float>> points;
    for (const ModelPoint& p : figure().points) points.insert({p.x, p.y, p.z});
    for (int v = 0; v < mesh.vertexCount; ++v) {
        const Point& p = mesh.vertices[v];
        ASSERT_EQ(points.count({p.x, p.y, p.z}), 1u) << "vertex " << v << " was moved";
    }
    EXPECT_LE(farthestFromSurface(mesh, figure().points, 50), simplifyErrorLimit * figureSize());
}

TEST(Simplify, FitsTheFigureClosedAndNearTheOriginal)
{
    Loaded smooth;
    smooth.result = loadSmoothMesh(figurePath(), *smooth.smooth, OverCapacity::simplify);
    expectFitsAndNear(*smooth.smooth, smooth.result, 70000);
    // Recomputed vertex normals, unit, facing outwards from the ring's middle circle.
    for (int v = 0; v < smooth.smooth->vertexCount; v += 97) {
        const Point& p = smooth.smooth->vertices[v];
        const Vector& n = smooth.smooth->vertexNormals[v];
        const double r = std::sqrt(double(p.x) * p.x + double(p.z) * p.z);
        const P out{p.x - p.x / r, p.y, p.z - p.z / r};
        EXPECT_NEAR(length(n), 1, 1e-6);
        EXPECT_GT(dot(out, {n.x, n.y, n.z}), 0) << "vertex " << v;
    }

    auto flat = std::make_unique<Mesh>();
    const LoadResult result = loadMesh(figurePath(), *flat, OverCapacity::simplify);
    expectFitsAndNear(*flat, result, 70000);
}

TEST(Simplify, WeldsAFileWhoseFacesHaveTheirOwnCorners)
{
    // Each triangle with three points of its own, as some exporters write them: 210000 points.
    Model soup;
    for (const std::vector<int>& face : figure().faces) {
        std::vector<int> own;
        for (int i : face) {
            own.push_back(static_cast<int>(soup.points.size()));
            soup.points.push_back(figure().points[std::size_t(i)]);
        }
        soup.faces.push_back(own);
    }
    const std::string path = folder() + "/soup.obj";
    ASSERT_TRUE(writeObj(soup, path));
    auto mesh = std::make_unique<Mesh>();
    const LoadResult result = loadMesh(path, *mesh, OverCapacity::simplify);
    expectFitsAndNear(*mesh, result, 70000);
}

TEST(Simplify, CutsFacesOfMoreCornersFirst)
{
    // The figure's triangles paired back into quads: 35000 faces, which alone would be 70000
    // triangles in the records.
    Model quads;
    quads.points = figure().points;
    for (std::size_t f = 0; f < figure().faces.size(); f += 2) {
        const std::vector<int>& a = figure().faces[f];
        quads.faces.push_back({a[0], a[1], a[2], figure().faces[f + 1][2]});
    }
    const std::string path = folder() + "/quads.off";
    ASSERT_TRUE(writeOff(quads, path));
    auto mesh = std::make_unique<Mesh>();
    expectFitsAndNear(*mesh, loadMesh(path, *mesh, OverCapacity::simplify), 35000);
}

TEST(Simplify, TakesAnOpenSurfaceLowerUntilItsVerticesFit)
{
    // A long rough strip of height field, open all round: its border keeps vertices that a
    // closed surface of as many faces would not have, so that 16000 triangles leave more
    // vertices than the records hold, and the next try aims a fifth lower.
    Model field;
    const int columns = 2400, rows = 15;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            field.points.push_back({float(c), float(r),
                                    float(3 * std::sin(c * 0.9) * std::cos(r * 1.3) +
                                          2 * std::sin(c * 2.3 + r * 0.7))});
    for (int r = 0; r + 1 < rows; ++r)
        for (int c = 0; c + 1 < columns; ++c) {
            const int a = r * columns + c;
            field.faces.push_back({a, a + 1, a + columns + 1});
            field.faces.push_back({a, a + columns + 1, a + columns});
        }
    const std::string path = folder() + "/field.obj";
    ASSERT_TRUE(writeObj(field, path));
    auto mesh = std::make_unique<Mesh>();
    const LoadResult result = loadMesh(path, *mesh, OverCapacity::simplify);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_TRUE(result.simplified);
    EXPECT_EQ(result.facesBefore, 2 * (columns - 1) * (rows - 1));
    EXPECT_EQ(result.facesAfter, mesh->faceCount);
    EXPECT_LE(mesh->faceCount, 16000 * 4 / 5);
    EXPECT_GT(mesh->faceCount, 16000 * 4 / 5 * 4 / 5) << "taken lower than it needed";
    EXPECT_LE(mesh->vertexCount, meshVertexCapacity);
    // Its border may fold a few triangles over their neighbours: only a closed model is held to
    // stay one surface wound one way (above).
}

TEST(Simplify, WithoutTheOptionRefusesAndNamesIt)
{
    auto mesh = std::make_unique<Mesh>();
    const LoadResult refused = loadMesh(figurePath(), *mesh);
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.simplified);
    EXPECT_EQ(refused.message, figurePath() +
                                   ": 35000 vertices and 70000 faces, more than a mesh holds "
                                   "(8192 vertices, 16384 faces): load it with "
                                   "OverCapacity::simplify to simplify it to fit, or reduce it "
                                   "first in a modelling tool");
    EXPECT_EQ(mesh->faceCount, 0);
    EXPECT_EQ(loadMesh(figurePath(), *mesh, OverCapacity::refuse).message, refused.message);
}

TEST(Simplify, LeavesAModelThatFitsAsItIs)
{
    const std::string path = folder() + "/torus.obj";
    ASSERT_TRUE(writeObj(makeTorus(1.0f, 0.4f, 48, 24), path));
    auto asked = std::make_unique<Mesh>();
    auto plain = std::make_unique<Mesh>();
    const LoadResult result = loadMesh(path, *asked, OverCapacity::simplify);
    ASSERT_TRUE(loadMesh(path, *plain).ok);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_FALSE(result.simplified);
    EXPECT_EQ(result.facesBefore, 0);
    ASSERT_EQ(asked->faceCount, 48 * 24);
    EXPECT_EQ(std::memcmp(asked->faces, plain->faces, sizeof(Face) * 48 * 24), 0);
}

TEST(Simplify, RefusesAModelThatDoesNotFitWithinTheError)
{
    // 20000 triangles apart from each other, each 3% of the model's size: none can go without
    // a change beyond the error allowed.
    Model apart;
    for (int t = 0; t < 20000; ++t) {
        const float x = float(t % 28 * 30), y = float(t / 28 % 28 * 30), z = float(t / 784 * 30);
        const int first = static_cast<int>(apart.points.size());
        apart.points.push_back({x, y, z});
        apart.points.push_back({x + 25, y, z});
        apart.points.push_back({x, y + 25, z + 12});
        apart.faces.push_back({first, first + 1, first + 2});
    }
    const std::string path = folder() + "/apart.stl";
    ASSERT_TRUE(writeStl(apart, path, true));
    auto mesh = std::make_unique<Mesh>();
    const LoadResult result = loadMesh(path, *mesh, OverCapacity::simplify);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.simplified);
    EXPECT_EQ(
        result.message.rfind(path + ": beyond a mesh's capacity, and 20000 triangles keep ", 0), 0u)
        << result.message;
    EXPECT_NE(result.message.find("when simplified within 1% of the model's size, more than a "
                                  "mesh holds (16384 faces)"),
              std::string::npos)
        << result.message;
    EXPECT_EQ(mesh->faceCount, 0);
}

}  // namespace

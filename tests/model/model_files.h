// What the model tests share: a folder of their own for the files they write, the records on
// the heap, and vectors compared by direction.
#pragma once

#include "model/model.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace modeltest {

// A fresh folder under the system's temporary one, made once for the test program.
inline const std::string& folder()
{
    static const std::string path = [] {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/model_tests.XXXXXX";
        if (mkdtemp(&pattern[0]) == nullptr) std::abort();
        return pattern;
    }();
    return path;
}

// Writes bytes to name in the folder and returns its path.
inline std::string write(const std::string& name, const std::string& bytes)
{
    const std::string path = folder() + "/" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) std::abort();
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
    return path;
}

struct Loaded {
    LoadResult result;
    std::unique_ptr<SmoothMesh> smooth = std::make_unique<SmoothMesh>();
};

inline Loaded loadSmooth(const std::string& path)
{
    Loaded l;
    l.result = loadSmoothMesh(path, *l.smooth);
    return l;
}

inline std::vector<int> corners(const Face& face)
{
    return std::vector<int>(face.vertexIndices, face.vertexIndices + face.vertexCount);
}

inline double length(const Vector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// The normal equals (x, y, z) made unit, to a float's rounding, and has w = 1.
inline ::testing::AssertionResult pointsAlong(const Vector& n, double x, double y, double z)
{
    const double l = std::sqrt(x * x + y * y + z * z);
    const double e = std::fabs(n.x - x / l) + std::fabs(n.y - y / l) + std::fabs(n.z - z / l);
    if (e < 1e-6 && n.w == 1) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "normal (" << n.x << ", " << n.y << ", " << n.z << ", " << n.w << ") is not along ("
           << x << ", " << y << ", " << z << ")";
}

// A polygon in the z = 0 plane, its corners in order.
using Outline = std::vector<std::array<double, 2>>;

inline bool inside(const Outline& outline, double x, double y)
{
    bool in = false;
    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++) {
        const double xi = outline[i][0], yi = outline[i][1];
        const double xj = outline[j][0], yj = outline[j][1];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
    }
    return in;
}

// The area the outline encloses, positive when it winds counter-clockwise seen from +z.
inline double area(const Outline& outline)
{
    double twice = 0;
    for (std::size_t i = 0, j = outline.size() - 1; i < outline.size(); j = i++)
        twice += outline[j][0] * outline[i][1] - outline[i][0] * outline[j][1];
    return twice / 2;
}

// The faces from first on are count triangles cut from the outline (counter-clockwise seen from
// +z), each wound as it is with its middle inside, or of no area at all (cut at a repeated
// corner), together covering the outline's area once.
inline void expectCut(const SmoothMesh& mesh, const Outline& outline, int first, int count)
{
    ASSERT_GE(mesh.faceCount, first + count);
    double covered = 0;
    for (int f = first; f < first + count; ++f) {
        const Face& face = mesh.faces[f];
        ASSERT_EQ(face.vertexCount, 3);
        const Point a = mesh.vertices[face.vertexIndices[0]];
        const Point b = mesh.vertices[face.vertexIndices[1]];
        const Point c = mesh.vertices[face.vertexIndices[2]];
        const double twice =
            (double(b.x) - a.x) * (double(c.y) - a.y) - (double(b.y) - a.y) * (double(c.x) - a.x);
        covered += twice / 2;
        if (twice == 0) continue;
        ASSERT_GT(twice, 0) << "triangle " << f;
        ASSERT_TRUE(inside(outline, (double(a.x) + b.x + c.x) / 3, (double(a.y) + b.y + c.y) / 3))
            << "triangle " << f;
    }
    EXPECT_NEAR(covered, area(outline), 1e-9 * std::fabs(area(outline)));
}

// A comb of 12 corners in the z = 0 plane, counter-clockwise, with two notches in its top: a
// fan from any one corner would cross a notch.
inline const Outline comb = {{0, 0}, {6, 0}, {6, 3}, {5, 3}, {5, 1}, {4, 1},
                             {4, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};

// The comb's cut: 10 triangles covering its area of 14.
inline void expectCombCut(const SmoothMesh& mesh)
{
    ASSERT_EQ(mesh.faceCount, 10);
    expectCut(mesh, comb, 0, 10);
}

// The outline's corners as OBJ vertices in z = 0 and one face of them all.
inline std::string outlineObj(const Outline& outline)
{
    std::string text;
    for (const auto& corner : outline)
        text += "v " + std::to_string(corner[0]) + " " + std::to_string(corner[1]) + " 0\n";
    text += "f";
    for (std::size_t k = 1; k <= outline.size(); ++k) text += " " + std::to_string(k);
    return text + "\n";
}

}  // namespace modeltest

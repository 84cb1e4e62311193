// What the model tests share: a folder of their own for the files they write, the records on
// the heap, and vectors compared by direction.
#pragma once

#include "model/model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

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

// A comb of 12 corners in the z = 0 plane, counter-clockwise, with two notches in its top: a
// fan from any one corner would cross a notch.
inline const double comb[12][2] = {{0, 0}, {6, 0}, {6, 3}, {5, 3}, {5, 1}, {4, 1},
                                   {4, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}};

inline bool insideComb(double x, double y)
{
    bool inside = false;
    for (int i = 0, j = 11; i < 12; j = i++) {
        const double xi = comb[i][0], yi = comb[i][1], xj = comb[j][0], yj = comb[j][1];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) inside = !inside;
    }
    return inside;
}

// The comb's cut: count triangles, each wound as the comb (counter-clockwise seen from +z) with
// its middle inside the outline, together covering the comb's area of 14 once.
inline void expectCombCut(const SmoothMesh& mesh, int count)
{
    ASSERT_EQ(mesh.faceCount, count);
    double area = 0;
    for (int f = 0; f < count; ++f) {
        const Face& face = mesh.faces[f];
        ASSERT_EQ(face.vertexCount, 3);
        const Point a = mesh.vertices[face.vertexIndices[0]];
        const Point b = mesh.vertices[face.vertexIndices[1]];
        const Point c = mesh.vertices[face.vertexIndices[2]];
        const double twice = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        EXPECT_GT(twice, 0) << "triangle " << f;
        EXPECT_TRUE(insideComb((a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3)) << "triangle " << f;
        area += twice / 2;
    }
    EXPECT_DOUBLE_EQ(area, 14);
}

}  // namespace modeltest

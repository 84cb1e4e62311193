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

}  // namespace modeltest

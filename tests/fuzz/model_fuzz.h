// What the model fuzz targets share: the input written to a file of the format's extension and
// loaded into both records, which must then hold only what the loader promises: a success with
// every count, index and normal in bounds, or a failure with a message naming the file and
// empty records.
#pragma once

#include "fuzz_check.h"
#include "model/model.h"

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace fuzz {

inline bool unitOrZero(const Vector& n)
{
    const double l = std::sqrt(double(n.x) * n.x + double(n.y) * n.y + double(n.z) * n.z);
    return n.w == 1 && (l == 0 || std::fabs(l - 1) < 1e-5);
}

template <typename Record>
void checkRecord(const LoadResult& result, const Record& mesh, const std::string& path)
{
    if (!result.ok) {
        check(result.message.rfind(path + ": ", 0) == 0 && result.message.size() > path.size() + 2,
              "a failure's message names the file");
        check(mesh.vertexCount == 0 && mesh.faceCount == 0, "a failure leaves the record empty");
        return;
    }
    check(result.message.empty(), "a success has no message");
    check(mesh.vertexCount > 0 && mesh.vertexCount <= meshVertexCapacity, "vertexCount in bounds");
    check(mesh.faceCount > 0 && mesh.faceCount <= meshFaceCapacity, "faceCount in bounds");
    for (int v = 0; v < mesh.vertexCount; ++v) {
        const Point& p = mesh.vertices[v];
        check(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z), "finite vertices");
    }
    for (int f = 0; f < mesh.faceCount; ++f) {
        const Face& face = mesh.faces[f];
        check(face.vertexCount >= 3 && face.vertexCount <= faceCornerCapacity, "face corners");
        for (int k = 0; k < face.vertexCount; ++k)
            check(face.vertexIndices[k] >= 0 && face.vertexIndices[k] < mesh.vertexCount,
                  "corner indices in the vertices loaded");
        check(unitOrZero(face.normal), "face normals unit or zero, w = 1");
    }
}

inline int fuzzModel(const std::uint8_t* data, std::size_t size, const char* extension)
{
    // The records are far too large for the stack.
    static Mesh flat;
    static SmoothMesh smooth;
    // One file for the run, removed when it ends.
    static const struct Scratch {
        std::string path;
        ~Scratch() { std::remove(path.c_str()); }
    } scratch{"/tmp/orvandel_fuzz_" + std::to_string(getpid()) + "." + extension};
    const std::string& path = scratch.path;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    check(file != nullptr, "the input's file can be written");
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    const LoadResult flatResult = loadMesh(path, flat);
    checkRecord(flatResult, flat, path);
    const LoadResult smoothResult = loadSmoothMesh(path, smooth);
    checkRecord(smoothResult, smooth, path);
    for (int v = 0; smoothResult.ok && v < smooth.vertexCount; ++v)
        check(unitOrZero(smooth.vertexNormals[v]), "vertex normals unit or zero, w = 1");
    // Splitting hard edges only adds vertices: what the flat record refuses, the smooth one does.
    check(flatResult.ok || !smoothResult.ok, "a model too large flat is too large smooth");
    if (flatResult.ok && smoothResult.ok)
        check(flat.faceCount == smooth.faceCount, "the same faces in both records");
    return 0;
}

}  // namespace fuzz

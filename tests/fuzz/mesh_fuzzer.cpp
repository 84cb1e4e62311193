// The three mesh drawings with fuzzed faces and face counts, through the recorder. The records
// are heap blocks of their exact size, so any read outside them is an overrun that ASan reports;
// the streams are checked against the documented rule: up to meshFaceCapacity faces, up to
// faceCornerCapacity corners a face, a face with an index outside the vertex slots skipped
// whole, every other face drawn exactly as stored.
#include "draw/draw.h"
#include "fuzz_check.h"
#include "mesh/mesh.h"

#include <GL/gl.h>
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

namespace {

// Fuzzed faces fill the first slots; the rest stay zeroed (empty polygons when counted).
constexpr int maxFuzzedFaces = 64;

Point vertexAt(int i) { return {float(i), 0.5f + float(i), -float(i)}; }
Vector vertexNormalAt(int i) { return {0.25f, float(i), 2.0f, 7.0f}; }

struct Records {
    std::unique_ptr<Mesh> mesh = std::make_unique<Mesh>();
    std::unique_ptr<SmoothMesh> smooth = std::make_unique<SmoothMesh>();

    Records()
    {
        for (int i = 0; i < meshVertexCapacity; ++i) {
            mesh->vertices[i] = smooth->vertices[i] = vertexAt(i);
            smooth->vertexNormals[i] = vertexNormalAt(i);
        }
    }
};

Records& records()
{
    static Records r;
    return r;
}

std::vector<Call> expectedStream(const Face* faces, std::int32_t faceCount, bool smooth)
{
    std::vector<Call> s;
    const int drawn = std::min<std::int32_t>(faceCount, meshFaceCapacity);
    for (int f = 0; f < drawn; ++f) {
        const Face& face = faces[f];
        const int n = std::min<std::int32_t>(face.vertexCount, faceCornerCapacity);
        bool inside = true;
        for (int k = 0; k < n; ++k)
            inside =
                inside && face.vertexIndices[k] >= 0 && face.vertexIndices[k] < meshVertexCapacity;
        if (!inside) continue;
        s.push_back(call("glBegin", {double(GL_POLYGON)}));
        if (!smooth) s.push_back(call("glNormal3f", {face.normal.x, face.normal.y, face.normal.z}));
        for (int k = 0; k < n; ++k) {
            const int i = face.vertexIndices[k];
            if (smooth) {
                const Vector v = vertexNormalAt(i);
                s.push_back(call("glNormal3f", {v.x, v.y, v.z}));
            }
            const Point p = vertexAt(i);
            s.push_back(call("glVertex3f", {p.x, p.y, p.z}));
        }
        s.push_back(call("glEnd"));
    }
    return s;
}

// Small indices, the values at the ends of the slots and of int16, or anything.
std::int16_t indexFrom(FuzzedDataProvider& in)
{
    static const std::int16_t edges[] = {-1, 0, 8191, 8192, -32768, 32767};
    switch (in.ConsumeIntegralInRange<int>(0, 3)) {
    case 0: return in.ConsumeIntegralInRange<std::int16_t>(0, 15);
    case 1: return edges[in.ConsumeIntegralInRange<int>(0, 5)];
    case 2: return in.ConsumeIntegralInRange<std::int16_t>(8180, 8200);
    default: return in.ConsumeIntegral<std::int16_t>();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    Records& r = records();
    const int faces = in.ConsumeIntegralInRange<int>(0, maxFuzzedFaces);
    // Mostly a count near the fuzzed faces, now and then any int at all: past the capacity, a
    // full array of 16384 faces is drawn, which is slow to record. (Exhausted data reads as the
    // least value, so short inputs take the near count.)
    std::int32_t faceCount = faces + in.ConsumeIntegralInRange<int>(-3, 3);
    if (in.ConsumeIntegralInRange<int>(0, 63) == 63) faceCount = in.ConsumeIntegral<std::int32_t>();
    r.mesh->vertexCount = r.smooth->vertexCount = in.ConsumeIntegral<std::int32_t>();  // never read
    for (int f = 0; f < faces; ++f) {
        Face face{};
        face.vertexCount = in.ConsumeIntegralInRange<int>(0, 3) != 0
                               ? in.ConsumeIntegralInRange<std::int32_t>(-2, 10)
                               : in.ConsumeIntegral<std::int32_t>();
        for (std::int16_t& index : face.vertexIndices) index = indexFrom(in);
        face.normal = {floatWithBits(in.ConsumeIntegral<std::uint32_t>()),
                       floatWithBits(in.ConsumeIntegral<std::uint32_t>()),
                       floatWithBits(in.ConsumeIntegral<std::uint32_t>()),
                       floatWithBits(in.ConsumeIntegral<std::uint32_t>())};
        r.mesh->faces[f] = r.smooth->faces[f] = face;
    }
    r.mesh->faceCount = r.smooth->faceCount = faceCount;

    clearRecording();
    drawMesh(*r.mesh);
    fuzz::checkStream(recordedCalls(), expectedStream(r.mesh->faces, faceCount, false), "drawMesh");
    clearRecording();
    drawSmoothMeshFlat(*r.smooth);
    fuzz::checkStream(recordedCalls(), expectedStream(r.smooth->faces, faceCount, false),
                      "drawSmoothMeshFlat");
    clearRecording();
    drawSmoothMesh(*r.smooth);
    fuzz::checkStream(recordedCalls(), expectedStream(r.smooth->faces, faceCount, true),
                      "drawSmoothMesh");
    clearRecording();

    // Back to zeroed faces for the next input.
    for (int f = 0; f < faces; ++f) r.mesh->faces[f] = r.smooth->faces[f] = Face{};
    return 0;
}

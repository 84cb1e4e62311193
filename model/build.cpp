#include "model/polygons.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace {

int faceCount(const Polygons& model) { return static_cast<int>(model.faceStarts.size()); }

int faceEnd(const Polygons& model, int f)
{
    return f + 1 < faceCount(model) ? model.faceStarts[f + 1]
                                    : static_cast<int>(model.corners.size());
}

// The corners of face f as positions.
void faceOrder(const Polygons& model, int f, std::vector<int>& order)
{
    order.clear();
    for (int c = model.faceStarts[f]; c < faceEnd(model, f); ++c)
        order.push_back(model.corners[c].position);
}

// Which faces stay one polygon: those a Face holds that GL fills as they are, convex ones, and
// those without area, which fill nothing either way. The rest are cut into triangles.
std::vector<bool> keptWhole(const Polygons& model, const std::vector<Vector>& normals)
{
    std::vector<bool> whole(model.faceStarts.size());
    std::vector<int> order;
    for (int f = 0; f < faceCount(model); ++f) {
        faceOrder(model, f, order);
        const int n = static_cast<int>(order.size());
        const Vector& normal = normals[std::size_t(f)];
        const bool flat = normal.x == 0 && normal.y == 0 && normal.z == 0;
        whole[std::size_t(f)] = n <= faceCornerCapacity &&
                                (flat || isConvex(model.positions.data(), order.data(), n, normal));
    }
    return whole;
}

// Faces once the others are cut into triangles; 64 bits, as a reader's count is unbounded.
std::int64_t cutFaceCount(const Polygons& model, const std::vector<bool>& whole)
{
    std::int64_t faces = 0;
    for (int f = 0; f < faceCount(model); ++f) {
        const int n = faceEnd(model, f) - model.faceStarts[f];
        faces += whole[std::size_t(f)] ? 1 : n - 2;
    }
    return faces;
}

Problem beyondCapacity(std::int64_t vertices, std::int64_t faces)
{
    return std::to_string(vertices) + " vertices and " + std::to_string(faces) +
           " faces, more than a mesh holds (" + std::to_string(meshVertexCapacity) + " vertices, " +
           std::to_string(meshFaceCapacity) +
           " faces): load it with OverCapacity::simplify to simplify it to fit, or reduce it first "
           "in a modelling tool";
}

// Each face's unit normal, from its winding, and its Newell vector, whose length (twice the
// area) weighs it in the vertex normals; then which faces stay whole.
struct FaceNormals {
    std::vector<Vector> unit;
    std::vector<Direction> weighted;
    std::vector<bool> whole;
};

FaceNormals faceNormals(const Polygons& model)
{
    FaceNormals normals;
    normals.unit.resize(model.faceStarts.size());
    normals.weighted.resize(model.faceStarts.size());
    std::vector<int> order;
    for (int f = 0; f < faceCount(model); ++f) {
        faceOrder(model, f, order);
        const Direction newell =
            newellNormal(model.positions.data(), order.data(), static_cast<int>(order.size()));
        normals.unit[f] = unitOrZero(newell);
        normals.weighted[f] = areaWeighted(normals.unit[f], newell);
    }
    normals.whole = keptWhole(model, normals.unit);
    return normals;
}

// Writes the faces, those not kept whole cut into triangles, with slots[c] the vertex of corner
// c; every triangle keeps its face's normal.
void writeFaces(const Polygons& model, const FaceNormals& normals, const std::vector<int>& slots,
                Face* faces, std::int32_t& count)
{
    count = 0;
    std::vector<int> order;
    std::vector<int> triangles;
    for (int f = 0; f < faceCount(model); ++f) {
        const int start = model.faceStarts[f];
        const int n = faceEnd(model, f) - start;
        const Vector normal = normals.unit[std::size_t(f)];
        if (normals.whole[std::size_t(f)]) {
            Face& face = faces[count++];
            face.vertexCount = n;
            for (int k = 0; k < n; ++k)
                face.vertexIndices[k] = static_cast<std::int16_t>(slots[start + k]);
            face.normal = normal;
            continue;
        }
        faceOrder(model, f, order);
        triangles.clear();
        clipEars(model.positions.data(), order.data(), n, normal, triangles);
        for (std::size_t t = 0; t < triangles.size(); t += 3) {
            Face& face = faces[count++];
            face.vertexCount = 3;
            for (int k = 0; k < 3; ++k)
                face.vertexIndices[k] = static_cast<std::int16_t>(slots[start + triangles[t + k]]);
            face.normal = normal;
        }
    }
}

// The area-weighted mean of the normals of the faces round each position, made unit.
std::vector<Vector> positionNormals(const Polygons& model, const FaceNormals& faces)
{
    std::vector<double> sums(model.positions.size() * 3, 0.0);
    for (int f = 0; f < faceCount(model); ++f) {
        const Direction w = faces.weighted[f];
        for (int c = model.faceStarts[f]; c < faceEnd(model, f); ++c) {
            double* s = &sums[std::size_t(model.corners[c].position) * 3];
            s[0] += w.x;
            s[1] += w.y;
            s[2] += w.z;
        }
    }
    std::vector<Vector> normals(model.positions.size());
    for (std::size_t p = 0; p < normals.size(); ++p) {
        const double* s = &sums[p * 3];
        normals[p] = unitOrZero(Direction{s[0], s[1], s[2]});
    }
    return normals;
}

// Normals here are finite, so == is exact; -0 and +0 are one direction.
bool sameNormal(const Vector& a, const Vector& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}

// A position with one of its normals, for the vertices split off a hard edge.
struct Split {
    int position;
    Vector normal;
    bool operator==(const Split& o) const
    {
        return position == o.position && sameNormal(normal, o.normal);
    }
};

struct SplitHash {
    std::size_t operator()(const Split& s) const
    {
        // Hashed as sameNormal compares: -0 + 0 is +0.
        const float xyz[3] = {s.normal.x + 0.0f, s.normal.y + 0.0f, s.normal.z + 0.0f};
        std::uint32_t bits[3];
        std::memcpy(bits, xyz, sizeof bits);
        std::size_t h = std::size_t(s.position);
        for (std::uint32_t b : bits) h = h * 1000003u ^ b;
        return h;
    }
};

}  // namespace

Problem buildMesh(const Polygons& model, Mesh& mesh, bool& tooLarge)
{
    const FaceNormals normals = faceNormals(model);
    const std::int64_t faces = cutFaceCount(model, normals.whole);
    const auto vertices = static_cast<std::int64_t>(model.positions.size());
    tooLarge = faces > meshFaceCapacity || vertices > meshVertexCapacity;
    if (tooLarge) return beyondCapacity(vertices, faces);
    mesh.vertexCount = static_cast<std::int32_t>(vertices);
    std::copy(model.positions.begin(), model.positions.end(), mesh.vertices);
    std::vector<int> slots(model.corners.size());
    for (std::size_t c = 0; c < slots.size(); ++c) slots[c] = model.corners[c].position;
    writeFaces(model, normals, slots, mesh.faces, mesh.faceCount);
    return {};
}

Problem buildSmoothMesh(const Polygons& model, SmoothMesh& mesh, bool& tooLarge)
{
    const FaceNormals normals = faceNormals(model);
    const std::int64_t faces = cutFaceCount(model, normals.whole);
    const std::vector<Vector> computed = positionNormals(model, normals);

    // Vertex p keeps position p and the normal of its first corner; a corner with another
    // normal gets a vertex of its own after them, one for each normal a position has.
    std::vector<Point> positions = model.positions;
    std::vector<Vector> vertexNormals = computed;
    std::vector<bool> taken(positions.size(), false);
    std::unordered_map<Split, int, SplitHash> splits;
    std::vector<int> slots(model.corners.size());
    for (std::size_t c = 0; c < slots.size(); ++c) {
        const Corner corner = model.corners[c];
        Vector normal = computed[corner.position];
        if (corner.normal >= 0) {
            const Vector given = unitOrZero(model.normals[corner.normal]);
            if (given.x != 0 || given.y != 0 || given.z != 0) normal = given;
        }
        if (!taken[corner.position]) {
            taken[corner.position] = true;
            vertexNormals[corner.position] = normal;
        }
        if (sameNormal(vertexNormals[corner.position], normal)) {
            slots[c] = corner.position;
            continue;
        }
        const auto found = splits.emplace(Split{corner.position, normal}, int(positions.size()));
        if (found.second) {
            positions.push_back(model.positions[corner.position]);
            vertexNormals.push_back(normal);
        }
        slots[c] = found.first->second;
    }

    const auto vertices = static_cast<std::int64_t>(positions.size());
    tooLarge = faces > meshFaceCapacity || vertices > meshVertexCapacity;
    if (tooLarge) return beyondCapacity(vertices, faces);
    mesh.vertexCount = static_cast<std::int32_t>(vertices);
    std::copy(positions.begin(), positions.end(), mesh.vertices);
    std::copy(vertexNormals.begin(), vertexNormals.end(), mesh.vertexNormals);
    writeFaces(model, normals, slots, mesh.faces, mesh.faceCount);
    return {};
}

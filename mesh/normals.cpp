#include "mesh/normals.h"

#include <cmath>
#include <vector>

namespace {

// A normal shorter than this share of the polygon's squared edge lengths is rounding noise on a
// polygon without area, not a direction.
constexpr double flatness = 1e-6;

// The faces the normals cover, cut to the slots as the drawing cuts them.
int countedFaces(std::int32_t faceCount)
{
    if (faceCount <= 0) return 0;
    return faceCount < meshFaceCapacity ? faceCount : meshFaceCapacity;
}

// The face's corners as vertex slots, its count cut to the corners a face holds; false when an
// index lies outside the slots, as for a face the drawing skips.
bool faceOrder(const Face& face, int* order, int& count)
{
    count = face.vertexCount < faceCornerCapacity ? face.vertexCount : faceCornerCapacity;
    if (count < 0) count = 0;
    for (int k = 0; k < count; ++k) {
        order[k] = face.vertexIndices[k];  // widened with its sign
        if (order[k] < 0 || order[k] >= meshVertexCapacity) return false;
    }
    return true;
}

void fillFaceNormals(const Point* vertices, Face* faces, std::int32_t faceCount)
{
    const int counted = countedFaces(faceCount);
    for (int f = 0; f < counted; ++f) {
        int order[faceCornerCapacity];
        int count = 0;
        faces[f].normal = faceOrder(faces[f], order, count)
                              ? unitOrZero(newellNormal(vertices, order, count))
                              : Vector{0, 0, 0, 1};
    }
}

}  // namespace

Direction newellNormal(const Point* points, const int* order, int count)
{
    double x = 0, y = 0, z = 0, edges = 0;
    for (int k = 0; k < count; ++k) {
        const Point& a = points[order[k]];
        const Point& b = points[order[(k + 1) % count]];
        x += (double(a.y) - b.y) * (double(a.z) + b.z);
        y += (double(a.z) - b.z) * (double(a.x) + b.x);
        z += (double(a.x) - b.x) * (double(a.y) + b.y);
        const double dx = double(b.x) - a.x, dy = double(b.y) - a.y, dz = double(b.z) - a.z;
        edges += dx * dx + dy * dy + dz * dz;
    }
    if (!(std::sqrt(x * x + y * y + z * z) > flatness * edges)) return {0, 0, 0};
    return {x, y, z};
}

Vector unitOrZero(Direction d)
{
    const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (!(length > 0) || !std::isfinite(length)) return {0, 0, 0, 1};
    return {float(d.x / length), float(d.y / length), float(d.z / length), 1};
}

Vector unitOrZero(Vector v) { return unitOrZero(Direction{v.x, v.y, v.z}); }

Direction areaWeighted(Vector unit, Direction newell)
{
    const double area = std::sqrt(newell.x * newell.x + newell.y * newell.y + newell.z * newell.z);
    return {unit.x * area, unit.y * area, unit.z * area};
}

void computeFaceNormals(Mesh& mesh) { fillFaceNormals(mesh.vertices, mesh.faces, mesh.faceCount); }

void computeFaceNormals(SmoothMesh& mesh)
{
    fillFaceNormals(mesh.vertices, mesh.faces, mesh.faceCount);
}

void computeVertexNormals(SmoothMesh& mesh)
{
    // Summed in double, face by face and corner by corner, as the loader sums a model's.
    std::vector<double> sums(std::size_t(meshVertexCapacity) * 3, 0.0);
    const int counted = countedFaces(mesh.faceCount);
    for (int f = 0; f < counted; ++f) {
        int order[faceCornerCapacity];
        int count = 0;
        if (!faceOrder(mesh.faces[f], order, count)) continue;
        const Direction newell = newellNormal(mesh.vertices, order, count);
        const Direction w = areaWeighted(unitOrZero(newell), newell);
        for (int k = 0; k < count; ++k) {
            double* s = &sums[std::size_t(order[k]) * 3];
            s[0] += w.x;
            s[1] += w.y;
            s[2] += w.z;
        }
    }
    for (int v = 0; v < meshVertexCapacity; ++v) {
        const double* s = &sums[std::size_t(v) * 3];
        mesh.vertexNormals[v] = unitOrZero(Direction{s[0], s[1], s[2]});
    }
}

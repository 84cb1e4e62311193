/*
 * Writes a Model's points and faces to OBJ, OFF or STL files, ASCII or binary. Each writer opens
 * the path itself and returns false when the file cannot be opened, or when a write or the close
 * fails. All three share put for coordinates and closeWritten for the final check. Face entries
 * are zero-based indices into model.points: OBJ writes them one-based and OFF as they are, while
 * STL fans each face into triangles and gives each triangle a unit normal from facetNormal.
 */
#include "model/tools/tools.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// Nine significant digits give every float back exactly.
void put(std::FILE* file, const ModelPoint& p)
{
    std::fprintf(file, "%.9g %.9g %.9g", p.x, p.y, p.z);
}

// The error flag is read before fclose because the stream cannot be queried after it is closed;
// the result is false if an earlier write failed or the final flush at close fails.
bool closeWritten(std::FILE* file)
{
    const bool failed = std::ferror(file) != 0;
    return std::fclose(file) == 0 && !failed;
}

ModelPoint facetNormal(const ModelPoint& a, const ModelPoint& b, const ModelPoint& c)
{
    // The edges are subtracted in double so close points keep their precision. The normal follows
    // the corner order a, b, c: a=(0,0,0), b=(1,0,0), c=(0,1,0) gives (0,0,1).
    const double ux = double(b.x) - a.x, uy = double(b.y) - a.y, uz = double(b.z) - a.z;
    const double vx = double(c.x) - a.x, vy = double(c.y) - a.y, vz = double(c.z) - a.z;
    const double x = uy * vz - uz * vy, y = uz * vx - ux * vz, z = ux * vy - uy * vx;
    const double length = std::sqrt(x * x + y * y + z * z);
    // A triangle with collinear or repeated corners gets a zero normal instead of a division by
    // zero.
    if (length == 0) return {0, 0, 0};
    return {float(x / length), float(y / length), float(z / length)};
}

}  // namespace

bool writeObj(const Model& model, const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) return false;
    std::fprintf(file, "# made by make_models\n");
    for (const ModelPoint& p : model.points) {
        std::fprintf(file, "v ");
        put(file, p);
        std::fprintf(file, "\n");
    }
    for (const auto& face : model.faces) {
        std::fprintf(file, "f");
        // OBJ counts vertices from 1, so point 0 is written as 1.
        for (int c : face) std::fprintf(file, " %d", c + 1);
        std::fprintf(file, "\n");
    }
    return closeWritten(file);
}

bool writeOff(const Model& model, const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) return false;
    // The counts are vertices, faces, and 0 edges.
    std::fprintf(file, "OFF\n# made by make_models\n%zu %zu 0\n", model.points.size(),
                 model.faces.size());
    for (const ModelPoint& p : model.points) {
        put(file, p);
        std::fprintf(file, "\n");
    }
    for (const auto& face : model.faces) {
        std::fprintf(file, "%zu", face.size());
        for (int c : face) std::fprintf(file, " %d", c);
        std::fprintf(file, "\n");
    }
    return closeWritten(file);
}

bool writeStl(const Model& model, const std::string& path, bool binary)
{
    std::FILE* file = std::fopen(path.c_str(), binary ? "wb" : "w");
    if (file == nullptr) return false;
    std::uint32_t triangles = 0;
    // A face of n corners fans into n-2 triangles, so a quad gives 2. The binary header needs this
    // total before any facet is written.
    for (const auto& face : model.faces) triangles += std::uint32_t(face.size() - 2);
    if (binary) {
        // The rest of the 80 bytes is zero-filled.
        char header[80] = "made by make_models";
        std::fwrite(header, 1, sizeof header, file);
        std::fwrite(&triangles, sizeof triangles, 1, file);  // little-endian hosts only
    } else {
        std::fprintf(file, "solid model\n");
    }
    for (const auto& face : model.faces) {
        // The fan pairs the first corner with each neighbouring pair: face 0,1,2,3 gives (0,1,2)
        // and then (0,2,3).
        for (std::size_t k = 1; k + 1 < face.size(); ++k) {
            const ModelPoint corners[3] = {model.points[face[0]], model.points[face[k]],
                                           model.points[face[k + 1]]};
            const ModelPoint n = facetNormal(corners[0], corners[1], corners[2]);
            if (binary) {
                // A binary facet is 50 bytes: the normal in floats 0 to 2, corner c in floats 3+3c
                // to 5+3c, then a two-byte attribute count.
                float values[12] = {n.x, n.y, n.z};
                for (int c = 0; c < 3; ++c) {
                    values[3 + c * 3] = corners[c].x;
                    values[4 + c * 3] = corners[c].y;
                    values[5 + c * 3] = corners[c].z;
                }
                const std::uint16_t attributes = 0;
                std::fwrite(values, sizeof values, 1, file);
                std::fwrite(&attributes, sizeof attributes, 1, file);
                continue;
            }
            std::fprintf(file, "  facet normal ");
            put(file, n);
            std::fprintf(file, "\n    outer loop\n");
            for (const ModelPoint& c : corners) {
                std::fprintf(file, "      vertex ");
                put(file, c);
                std::fprintf(file, "\n");
            }
            std::fprintf(file, "    endloop\n  endfacet\n");
        }
    }
    if (!binary) std::fprintf(file, "endsolid model\n");
    return closeWritten(file);
}

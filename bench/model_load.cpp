// Loading models: a full-capacity OBJ (8192 vertices, 16384 triangles) through loadMesh and
// loadSmoothMesh against tinyobjloader's own parse of the same file (LoadObj, which reads it into
// its attrib and shapes), and a full-capacity binary STL through loadMesh, alone, for its
// throughput. Each side reads the file from disk in every call, as a user's load does. Then the
// simplifier: a load of the generator's figure (70000 triangles) that simplifies it to fit,
// beside the same load refused, which reads and counts the model without simplifying it.
//
// `bench_model --paired [rounds]` prints the paired.h lines for the table, then
// "stlBinary/bytes N", the STL file's size, and "simplify70k NS" and "simplify70k/refused NS",
// medians of 5 loads; bench_model alone prints the cases once each.
#include "model/model.h"
#include "model/tools/tools.h"
#include "paired.h"

#include <tiny_obj_loader.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <unistd.h>

namespace {

constexpr int columns = 128;
constexpr int rows = meshVertexCapacity / columns;

std::string objPath;
std::string stlPath;
std::unique_ptr<Mesh> mesh = std::make_unique<Mesh>();
std::unique_ptr<SmoothMesh> smooth = std::make_unique<SmoothMesh>();

// A wavy grid of every vertex slot, two triangles a cell, and a few more triangles over the
// first cells to fill every face slot: what a model at the capacity looks like to a reader.
struct Grid {
    std::vector<float> xyz;
    std::vector<int> triangles;
};

Grid makeGrid()
{
    Grid g;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> wobble(-0.01f, 0.01f);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            g.xyz.push_back(float(c) / columns + wobble(random));
            g.xyz.push_back(float(r) / columns + wobble(random));
            g.xyz.push_back(0.1f * std::sin(float(c) * 0.3f) * std::cos(float(r) * 0.2f));
        }
    for (int r = 0; g.triangles.size() < std::size_t(meshFaceCapacity) * 3;
         r = (r + 1) % (rows - 1))
        for (int c = 0; c + 1 < columns && g.triangles.size() < std::size_t(meshFaceCapacity) * 3;
             ++c) {
            const int a = r * columns + c, b = a + 1, d = a + columns, e = d + 1;
            g.triangles.insert(g.triangles.end(), {a, b, e, a, e, d});
        }
    g.triangles.resize(std::size_t(meshFaceCapacity) * 3);
    return g;
}

void writeFiles(const Grid& g)
{
    std::FILE* obj = std::fopen(objPath.c_str(), "w");
    for (std::size_t v = 0; v < g.xyz.size(); v += 3)
        std::fprintf(obj, "v %.6f %.6f %.6f\n", g.xyz[v], g.xyz[v + 1], g.xyz[v + 2]);
    for (std::size_t t = 0; t < g.triangles.size(); t += 3)
        std::fprintf(obj, "f %d %d %d\n", g.triangles[t] + 1, g.triangles[t + 1] + 1,
                     g.triangles[t + 2] + 1);
    std::fclose(obj);

    std::FILE* stl = std::fopen(stlPath.c_str(), "wb");
    char header[80] = "bench";
    std::fwrite(header, 1, sizeof header, stl);
    const auto count = static_cast<std::uint32_t>(g.triangles.size() / 3);
    std::fwrite(&count, sizeof count, 1, stl);
    for (std::size_t t = 0; t < g.triangles.size(); t += 3) {
        float values[12] = {0, 0, 0};
        for (int k = 0; k < 3; ++k)
            std::memcpy(&values[3 + k * 3], &g.xyz[std::size_t(g.triangles[t + k]) * 3],
                        3 * sizeof(float));
        const std::uint16_t attributes = 0;
        std::fwrite(values, sizeof values, 1, stl);
        std::fwrite(&attributes, sizeof attributes, 1, stl);
    }
    std::fclose(stl);
}

void require(bool ok, const std::string& what)
{
    if (ok) return;
    std::fprintf(stderr, "bench_model: %s\n", what.c_str());
    std::exit(1);
}

void loadFlatObj(int calls)
{
    for (int i = 0; i < calls; ++i) require(loadMesh(objPath, *mesh).ok, "loadMesh failed");
}

void loadSmoothObj(int calls)
{
    for (int i = 0; i < calls; ++i)
        require(loadSmoothMesh(objPath, *smooth).ok, "loadSmoothMesh failed");
}

void tinyobjParse(int calls)
{
    for (int i = 0; i < calls; ++i) {
        tinyobj::attrib_t attrib;
        std::vector<tinyobj::shape_t> shapes;
        std::vector<tinyobj::material_t> materials;
        std::string warnings, errors;
        require(tinyobj::LoadObj(&attrib, &shapes, &materials, &warnings, &errors, objPath.c_str(),
                                 nullptr, false),
                "tinyobjloader failed: " + errors);
    }
}

void loadStl(int calls)
{
    for (int i = 0; i < calls; ++i) require(loadMesh(stlPath, *mesh).ok, "loadMesh (STL) failed");
}

// The median seconds of 5 loads of the figure, each checked.
double medianFigureLoad(const std::string& path, OverCapacity over)
{
    std::vector<double> seconds;
    for (int i = 0; i < 5; ++i) {
        const double start = threadSeconds();
        const LoadResult result = loadSmoothMesh(path, *smooth, over);
        seconds.push_back(threadSeconds() - start);
        require(
            over == OverCapacity::simplify ? result.ok && result.facesBefore == 70000 : !result.ok,
            "the figure's load: " + result.message);
    }
    return medianOf(seconds);
}

long fileSize(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fclose(f);
    return size;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string base = "/tmp/orvandel_bench_model_" + std::to_string(getpid());
    objPath = base + ".obj";
    stlPath = base + ".stl";
    writeFiles(makeGrid());
    require(loadMesh(objPath, *mesh).ok && mesh->vertexCount == meshVertexCapacity &&
                mesh->faceCount == meshFaceCapacity,
            "the bench's OBJ is not at the capacity");
    require(loadMesh(stlPath, *mesh).ok && mesh->vertexCount == meshVertexCapacity,
            "the bench's STL does not weld to the capacity");

    const std::vector<PairedCase> cases = {
        {"loadMeshObj", {"loadMesh", loadFlatObj, 1}, {"tinyobj", tinyobjParse, 1}},
        {"loadSmoothMeshObj", {"loadSmoothMesh", loadSmoothObj, 1}, {"tinyobj", tinyobjParse, 1}},
        {"stlBinary", {"loadMesh", loadStl, 1}, {nullptr, nullptr, 0}},
    };
    const bool paired = argc >= 2 && std::strcmp(argv[1], "--paired") == 0;
    runPaired(cases, paired ? (argc >= 3 ? std::atoi(argv[2]) : 40) : 5, 0.05);
    std::printf("stlBinary/bytes %ld\n", fileSize(stlPath));
    std::remove(objPath.c_str());
    std::remove(stlPath.c_str());

    const std::string figurePath = base + "_figure.obj";
    require(writeObj(makeFigure(figureAround, figureAcross), figurePath),
            "cannot write the figure");
    std::printf("simplify70k %.1f\n", medianFigureLoad(figurePath, OverCapacity::simplify) * 1e9);
    std::printf("simplify70k/refused %.1f\n",
                medianFigureLoad(figurePath, OverCapacity::refuse) * 1e9);
    std::remove(figurePath.c_str());
    return 0;
}

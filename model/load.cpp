#include "model/file_bytes.h"
#include "model/polygons.h"

#include <new>

namespace {

using Reader = Problem (*)(const std::string&, Polygons&);

// The reader for the file's extension, or null.
Reader readerFor(const std::string& path)
{
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return nullptr;
    std::string extension = path.substr(dot + 1);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (extension == "obj") return readObj;
    if (extension == "stl") return readStl;
    if (extension == "off") return readOff;
    return nullptr;
}

// The model loader's refusals name a model file, and say why the limit is there.
FileKind modelFile()
{
    return {"a model file", modelFileLimit,
            "a model that fits a mesh needs (" + std::to_string(modelFileLimit) + " at most)"};
}

template <typename Record>
using Builder = Problem (*)(const Polygons&, Record&, bool&);

// The first number of triangles aimed at: under the face capacity, and under twice the vertex
// capacity, as a closed surface of triangles has about half as many vertices as faces.
constexpr int firstTarget = meshFaceCapacity < 2 * meshVertexCapacity - 384
                                ? meshFaceCapacity
                                : 2 * meshVertexCapacity - 384;

// The model simplified into the record; result says from how many faces to how many.
template <typename Record>
Problem simplifyInto(const Polygons& model, Record& record, Builder<Record> build,
                     LoadResult& result)
{
    // An open surface keeps more vertices for its faces, along its border: each try that leaves
    // too many aims lower.
    int target = firstTarget;
    int tried = target;
    for (int attempt = 0; attempt < 8; ++attempt, target = target * 4 / 5) {
        tried = target;
        Polygons smaller;
        Problem problem = simplifyModel(model, target, smaller);
        if (!problem.empty()) return problem;
        bool tooLarge = false;
        problem = build(smaller, record, tooLarge);
        if (tooLarge) continue;
        if (problem.empty()) {
            result.simplified = true;
            result.facesBefore = static_cast<int>(model.faceStarts.size());
            result.facesAfter = record.faceCount;
        }
        return problem;
    }
    return "it keeps more vertices than a mesh holds even simplified to " + std::to_string(tried) +
           " triangles";
}

template <typename Record>
Problem loadInto(const std::string& path, Record& record, Builder<Record> build, OverCapacity over,
                 LoadResult& result)
{
    const Reader read = readerFor(path);
    if (read == nullptr) return "not a model file by its name: reads .obj, .stl and .off";
    std::string bytes;
    Problem problem = readFileBytes(path, modelFile(), bytes);
    if (!problem.empty()) return problem;
    if (bytes.empty()) return "empty file";
    Polygons model;
    problem = read(bytes, model);
    if (!problem.empty()) return problem;
    if (model.faceStarts.empty()) return "no faces";
    bool tooLarge = false;
    problem = build(model, record, tooLarge);
    if (!tooLarge || over == OverCapacity::refuse) return problem;
    bytes = std::string();  // the file's text is no longer needed
    const Problem simplifying = simplifyInto(model, record, build, result);
    return simplifying.empty() ? simplifying : "beyond a mesh's capacity, and " + simplifying;
}

template <typename Record>
LoadResult load(const std::string& path, Record& record, Builder<Record> build, OverCapacity over)
{
    LoadResult result{true, {}};
    Problem problem;
    try {
        problem = loadInto(path, record, build, over, result);
    } catch (const std::bad_alloc&) {
        problem = "out of memory";
    } catch (...) {
        problem = "could not be read";
    }
    if (problem.empty()) return result;
    // A failed load leaves nothing to draw.
    record.vertexCount = 0;
    record.faceCount = 0;
    return {false, path + ": " + problem};
}

}  // namespace

LoadResult loadMesh(const std::string& path, Mesh& mesh, OverCapacity over)
{
    return load(path, mesh, buildMesh, over);
}

LoadResult loadSmoothMesh(const std::string& path, SmoothMesh& mesh, OverCapacity over)
{
    return load(path, mesh, buildSmoothMesh, over);
}

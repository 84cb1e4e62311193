#include "model/polygons.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <system_error>

#include <sys/stat.h>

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

// The whole file, or what keeps it from being read.
Problem readFile(const std::string& path, std::string& bytes)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return std::error_code(errno, std::generic_category()).message();
    if (S_ISDIR(status.st_mode)) return "is a directory, not a model file";
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return std::error_code(errno, std::generic_category()).message();
    char block[1 << 16];
    std::size_t got = 0;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0) bytes.append(block, got);
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed) return std::error_code(error, std::generic_category()).message();
    return {};
}

template <typename Record>
Problem loadInto(const std::string& path, Record& record,
                 Problem (*build)(const Polygons&, Record&))
{
    const Reader read = readerFor(path);
    if (read == nullptr) return "not a model file by its name: reads .obj, .stl and .off";
    std::string bytes;
    Problem problem = readFile(path, bytes);
    if (!problem.empty()) return problem;
    if (bytes.empty()) return "empty file";
    Polygons model;
    problem = read(bytes, model);
    if (!problem.empty()) return problem;
    if (model.faceStarts.empty()) return "no faces";
    return build(model, record);
}

template <typename Record>
LoadResult load(const std::string& path, Record& record, Problem (*build)(const Polygons&, Record&))
{
    Problem problem;
    try {
        problem = loadInto(path, record, build);
    } catch (const std::bad_alloc&) {
        problem = "out of memory";
    } catch (...) {
        problem = "could not be read";
    }
    if (problem.empty()) return {true, {}};
    // A failed load leaves nothing to draw.
    record.vertexCount = 0;
    record.faceCount = 0;
    return {false, path + ": " + problem};
}

}  // namespace

LoadResult loadMesh(const std::string& path, Mesh& mesh) { return load(path, mesh, buildMesh); }

LoadResult loadSmoothMesh(const std::string& path, SmoothMesh& mesh)
{
    return load(path, mesh, buildSmoothMesh);
}

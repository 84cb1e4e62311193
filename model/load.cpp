#include "model/polygons.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

std::string systemReason(int error)
{
    return std::error_code(error, std::generic_category()).message();
}

Problem tooLong(const std::string& size)
{
    return size + " bytes, more than a model that fits a mesh needs (" +
           std::to_string(modelFileLimit) + " at most)";
}

// What keeps a file of this kind and size from being read: opening a FIFO waits for a writer,
// and a device may never end.
Problem unreadable(const struct stat& status)
{
    if (S_ISDIR(status.st_mode)) return "is a directory, not a model file";
    if (S_ISCHR(status.st_mode)) return "is a device, not a model file";
#ifdef S_ISBLK
    if (S_ISBLK(status.st_mode)) return "is a device, not a model file";
#endif
#ifdef S_ISFIFO
    if (S_ISFIFO(status.st_mode)) return "is a FIFO, not a model file";
#endif
    if (!S_ISREG(status.st_mode)) return "is not a regular file, not a model file";
    if (status.st_size > modelFileLimit) return tooLong(std::to_string(status.st_size));
    return {};
}

// The file opened for reading; where the system has it, without waiting, for a FIFO that takes
// the path's place after it was checked.
std::FILE* openToRead(const std::string& path)
{
#ifdef O_NONBLOCK
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (descriptor < 0) return nullptr;
    std::FILE* file = fdopen(descriptor, "rb");
    if (file == nullptr) {
        const int error = errno;
        close(descriptor);
        errno = error;
    }
    return file;
#else
    return std::fopen(path.c_str(), "rb");
#endif
}

// The whole file, or what keeps it from being read.
Problem readFile(const std::string& path, std::string& bytes)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return systemReason(errno);
    Problem problem = unreadable(status);
    if (!problem.empty()) return problem;
    std::FILE* file = openToRead(path);
    if (file == nullptr) return systemReason(errno);
    // The open file is what is read: checked again, in case another took the path's place.
    problem = fstat(fileno(file), &status) != 0 ? systemReason(errno) : unreadable(status);
    if (problem.empty()) {
        // Read up to the limit whatever the size said: a file may grow, and some (under /proc)
        // say 0.
        bytes.reserve(static_cast<std::size_t>(status.st_size));
        char block[1 << 16];
        std::size_t got = 0;
        while (static_cast<long long>(bytes.size()) <= modelFileLimit &&
               (got = std::fread(block, 1, sizeof block, file)) > 0)
            bytes.append(block, got);
        if (std::ferror(file) != 0) problem = systemReason(errno);
        else if (static_cast<long long>(bytes.size()) > modelFileLimit)
            problem = tooLong("over " + std::to_string(modelFileLimit));
    }
    std::fclose(file);
    return problem;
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
    Problem problem = readFile(path, bytes);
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

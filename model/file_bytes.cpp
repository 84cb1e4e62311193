#include "model/file_bytes.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string systemReason(int error)
{
    return std::error_code(error, std::generic_category()).message();
}

std::string tooLong(const std::string& size, const FileKind& kind)
{
    return size + " bytes, more than " + kind.beyondLimit;
}

// What keeps a file of this kind and size from being read: opening a FIFO waits for a writer,
// and a device may never end.
std::string unreadable(const struct stat& status, const FileKind& kind)
{
    if (S_ISDIR(status.st_mode)) return "is a directory, not " + kind.name;
    if (S_ISCHR(status.st_mode)) return "is a device, not " + kind.name;
#ifdef S_ISBLK
    if (S_ISBLK(status.st_mode)) return "is a device, not " + kind.name;
#endif
#ifdef S_ISFIFO
    if (S_ISFIFO(status.st_mode)) return "is a FIFO, not " + kind.name;
#endif
    if (!S_ISREG(status.st_mode)) return "is not a regular file, not " + kind.name;
    if (status.st_size > kind.limit) return tooLong(std::to_string(status.st_size), kind);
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

}  // namespace

FileKind fileKind(const std::string& name, long long limit)
{
    return {name, limit, std::to_string(limit) + " (the most that is read)"};
}

std::string readFileBytes(const std::string& path, const FileKind& kind, std::string& bytes)
{
    const long long limit = kind.limit;
    bytes.clear();
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return systemReason(errno);
    std::string problem = unreadable(status, kind);
    if (!problem.empty()) return problem;
    std::FILE* file = openToRead(path);
    if (file == nullptr) return systemReason(errno);
    // The open file is what is read: checked again, in case another took the path's place.
    problem = fstat(fileno(file), &status) != 0 ? systemReason(errno) : unreadable(status, kind);
    if (problem.empty()) {
        // Read up to the limit whatever the size said: a file may grow, and some (under /proc)
        // say 0.
        bytes.reserve(static_cast<std::size_t>(status.st_size));
        char block[1 << 16];
        std::size_t got = 0;
        while (static_cast<long long>(bytes.size()) <= limit &&
               (got = std::fread(block, 1, sizeof block, file)) > 0)
            bytes.append(block, got);
        if (std::ferror(file) != 0) problem = systemReason(errno);
        else if (static_cast<long long>(bytes.size()) > limit)
            problem = tooLong("over " + std::to_string(limit), kind);
    }
    std::fclose(file);
    if (!problem.empty()) bytes.clear();
    return problem;
}

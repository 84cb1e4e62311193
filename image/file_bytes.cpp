#include "file_bytes.h"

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

std::string tooLong(const std::string& size, long long limit)
{
    return size + " bytes, more than " + std::to_string(limit) + " (the most that is read)";
}

// What keeps a file of this kind and size from being read: opening a FIFO waits for a writer,
// and a device may never end.
std::string unreadable(const struct stat& status, long long limit, const std::string& kind)
{
    if (S_ISDIR(status.st_mode)) return "is a directory, not " + kind;
    if (S_ISCHR(status.st_mode)) return "is a device, not " + kind;
#ifdef S_ISBLK
    if (S_ISBLK(status.st_mode)) return "is a device, not " + kind;
#endif
#ifdef S_ISFIFO
    if (S_ISFIFO(status.st_mode)) return "is a FIFO, not " + kind;
#endif
    if (!S_ISREG(status.st_mode)) return "is not a regular file, not " + kind;
    if (status.st_size > limit) return tooLong(std::to_string(status.st_size), limit);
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

std::string readFileBytes(const std::string& path, long long limit, const std::string& kind,
                          std::string& bytes)
{
    bytes.clear();
    struct stat status {};
    if (stat(path.c_str(), &status) != 0) return systemReason(errno);
    std::string problem = unreadable(status, limit, kind);
    if (!problem.empty()) return problem;
    std::FILE* file = openToRead(path);
    if (file == nullptr) return systemReason(errno);
    // The open file is what is read: checked again, in case another took the path's place.
    problem =
        fstat(fileno(file), &status) != 0 ? systemReason(errno) : unreadable(status, limit, kind);
    if (problem.empty()) {
        // Read up to the limit whatever the size said: a file may grow, and some say 0.
        bytes.reserve(static_cast<std::size_t>(status.st_size));
        char block[1 << 16];
        std::size_t got = 0;
        while (static_cast<long long>(bytes.size()) <= limit &&
               (got = std::fread(block, 1, sizeof block, file)) > 0)
            bytes.append(block, got);
        if (std::ferror(file) != 0) problem = systemReason(errno);
        else if (static_cast<long long>(bytes.size()) > limit)
            problem = tooLong("over " + std::to_string(limit), limit);
    }
    std::fclose(file);
    if (!problem.empty()) bytes.clear();
    return problem;
}

// Preloaded into the unchanged viewer (LD_PRELOAD) to time its frames from outside: every
// glClear and glXSwapBuffers passes through here on its way to the real one, and each swap
// stores one record (last clear, swap start, swap end; CLOCK_MONOTONIC nanoseconds) in the
// file that ORVANDEL_FRAME_LOG names. The file is mapped, so a record costs two stores and no
// system call, and the records survive the viewer being killed.
#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace {

struct FrameRecord {
    std::int64_t clear, swapStart, swapEnd;
};

constexpr std::int64_t capacity = 1 << 16;

struct Log {
    volatile std::int64_t count;  // records written; stored after the record itself
    std::int64_t reserved[2];
    FrameRecord records[capacity];
};

std::int64_t lastClear = 0;

std::int64_t now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

Log* openLog()
{
    const char* path = std::getenv("ORVANDEL_FRAME_LOG");
    if (path == nullptr) return nullptr;
    const int fd = open(path, O_RDWR | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return nullptr;
    void* mapped = MAP_FAILED;
    if (ftruncate(fd, sizeof(Log)) == 0)
        mapped = mmap(nullptr, sizeof(Log), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    return mapped == MAP_FAILED ? nullptr : static_cast<Log*>(mapped);
}

template <typename F>
F next(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

void glClear(GLbitfield mask)
{
    static const auto real = next<void (*)(GLbitfield)>("glClear");
    lastClear = now();
    real(mask);
}

void glXSwapBuffers(Display* display, GLXDrawable drawable)
{
    static const auto real = next<void (*)(Display*, GLXDrawable)>("glXSwapBuffers");
    static Log* const log = openLog();
    const std::int64_t start = now();
    real(display, drawable);
    const std::int64_t end = now();
    if (log != nullptr && log->count < capacity) {
        log->records[log->count] = {lastClear, start, end};
        log->count = log->count + 1;
    }
}

}  // extern "C"

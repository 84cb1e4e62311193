// Preloaded into a GLUT program (LD_PRELOAD) to record it: glutSwapBuffers passes through here,
// which reads the frame just drawn from the back buffer and sends it, with the time of the
// swap, down the socket whose descriptor ORVANDEL_RECORD_FD names, then swaps as the program
// asked. ORVANDEL_RECORD_FRAMES frames are sent, then the end of the last one at the next swap,
// then the socket is closed; the program's calls are otherwise untouched, and its time is the
// program's clock (program_clock.h). Every frame keeps the window's size at the first swap.
#include "frame_read.h"
#include "frame_stream.h"
#include "program_clock.h"

#include "preload.h"

#include <GL/freeglut.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {

// All of it, or false once the recorder has gone; never SIGPIPE, which would end the program.
bool sendAll(int fd, const void* data, std::size_t size)
{
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t sent = send(fd, bytes, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        bytes += sent;
        size -= static_cast<std::size_t>(sent);
    }
    return true;
}

// A send buffer of several frames, so that a send is a copy into the kernel while the recorder
// reads the frame before; forced past the system's limit where the process may.
int withRoomForFrames(int fd)
{
    if (fd < 0) return fd;
    const int bytes = 16 << 20;
    if (setsockopt(fd, SOL_SOCKET, SO_SNDBUFFORCE, &bytes, sizeof bytes) != 0)
        setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &bytes, sizeof bytes);
    return fd;
}

struct Recording {
    int fd = withRoomForFrames(static_cast<int>(environmentNumber("ORVANDEL_RECORD_FD", -1)));
    long wanted = environmentNumber("ORVANDEL_RECORD_FRAMES", 0);
    std::uint32_t sent = 0;
    int width = 0, height = 0;  // the window's size at the first swap
    std::int64_t lastCost = 0;
    FramePixels frame;

    void stop()
    {
        if (fd >= 0) close(fd);
        fd = -1;
    }

    // Once every frame wanted is sent, the end of the last one: true if so.
    bool finish()
    {
        if (fd < 0 || wanted <= 0 || sent < wanted) return false;
        const FrameHeader end = {frameMagic, 0, 0, sent + 1, programClockNow(), lastCost};
        sendAll(fd, &end, sizeof end);
        stop();
        return true;
    }

    void take()
    {
        if (fd < 0) return;
        if (finish()) return;
        const std::int64_t start = realClockNow(), swappedAt = programClockNow();
        const int windowWidth = glutGet(GLUT_WINDOW_WIDTH);
        const int windowHeight = glutGet(GLUT_WINDOW_HEIGHT);
        if (sent == 0) {
            width = windowWidth;
            height = windowHeight;
        }
        readFrame(windowWidth, windowHeight, width, height, frame);
        const FrameHeader header = {frameMagic,
                                    static_cast<std::uint32_t>(width),
                                    static_cast<std::uint32_t>(height),
                                    sent + 1,
                                    swappedAt,
                                    lastCost};
        if (!sendAll(fd, &header, sizeof header) ||
            !sendAll(fd, frame.bgra.data(), frame.bgra.size())) {
            stop();
            return;
        }
        ++sent;
        lastCost = realClockNow() - start;
    }
};

Recording& recording()
{
    static Recording r;
    return r;
}

// A program that has stopped on its clock draws no next frame: its last one ends now.
void finishTake() { recording().finish(); }

}  // namespace

extern "C" void glutSwapBuffers()
{
    static const auto real = nextDefinition<void (*)()>("glutSwapBuffers");
    programClockSwapped();
    programClockWhenStill(finishTake);
    recording().take();
    real();
}

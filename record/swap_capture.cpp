// Preloaded into a GLUT program (LD_PRELOAD) to record it: glutSwapBuffers passes through here,
// which reads the frame just drawn from the back buffer straight into shared memory and sends its
// header, with the time of the swap, down the socket whose descriptor ORVANDEL_RECORD_FD names
// (frame_stream.h), then swaps as the program asked. With ORVANDEL_RECORD_PACK_BUFFER=1, where
// the GL has pixel-pack buffers, the read is queued into one before the swap and the frame
// copied into shared memory after, each frame before the next one is drawn: on llvmpipe that
// read waits for the drawing as the plain one does, and the copy makes it the slower, so it is
// kept to be measured against it, for a GL that reads back on its own.
// ORVANDEL_RECORD_FRAMES frames are sent, then the end of the last one at the next swap, then
// the socket is closed; the program's calls are otherwise untouched, and its time is the
// program's clock (program_clock.h). Every frame keeps the window's size at the first swap.
// ORVANDEL_RECORD_FROM=K (1 unless set) sends from the K-th swap on: the swaps before it are
// counted, not read, so that a picture of frame K costs the program nothing until then.
// Apart from recording, ORVANDEL_FIRST_SWAP_FD names a socket that gets one byte once the first
// frame is swapped, and is then closed: a window that this program replaces ends then.
#include "frame_read.h"
#include "frame_ring.h"
#include "frame_stream.h"
#include "pack_read.h"
#include "program_clock.h"
#include "window_size.h"

#include "preload.h"

#include <GL/freeglut.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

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

struct Recording {
    int fd = static_cast<int>(environmentNumber("ORVANDEL_RECORD_FD", -1));
    long wanted = environmentNumber("ORVANDEL_RECORD_FRAMES", 0);
    long from = environmentNumber("ORVANDEL_RECORD_FROM", 1);
    // The read through a pixel-pack buffer in place of the read straight into shared memory.
    bool packBuffer = environmentNumber("ORVANDEL_RECORD_PACK_BUFFER", 0) != 0;
    long skipped = 0;  // swaps before the first one sent
    std::uint32_t sent = 0;
    int width = 0, height = 0;  // the window's size at the first swap
    std::int64_t lastCost = 0;
    FrameRing ring;
    PackRead pack;
    FrameHeader header = {};
    std::int64_t cost = 0;  // of the frame being taken, so far
    bool queued = false;    // the frame is in the pack buffer, to be sent after the swap

    void stop()
    {
        if (fd >= 0) close(fd);
        fd = -1;
        closeRing(ring);
    }

    // Once every frame wanted is sent, the end of the last one: true if so.
    bool finish()
    {
        if (fd < 0 || wanted <= 0 || sent < wanted) return false;
        const FrameHeader end = {
            frameMagic,        0,       0, static_cast<std::uint32_t>(skipped) + sent + 1,
            programClockNow(), lastCost};
        sendAll(fd, &end, sizeof end);
        stop();
        return true;
    }

    // Before the real swap: the frame read and sent, or its read queued.
    void before()
    {
        queued = false;
        if (fd < 0) return;
        if (skipped + 1 < from) {
            ++skipped;
            return;
        }
        if (finish()) return;
        const std::int64_t start = realClockNow(), swappedAt = programClockNow();
        int windowWidth = 0, windowHeight = 0;
        currentWindowSize(windowWidth, windowHeight);
        if (sent == 0) {
            width = windowWidth;
            height = windowHeight;
            if (!openRing(ring, fd, frameBytes(width, height))) {
                stop();
                return;
            }
        }
        header = {frameMagic,
                  static_cast<std::uint32_t>(width),
                  static_cast<std::uint32_t>(height),
                  static_cast<std::uint32_t>(skipped) + sent + 1,
                  swappedAt,
                  lastCost};
        if (packBuffer && startPackRead(pack, windowWidth, windowHeight, width, height)) {
            queued = true;
            cost = realClockNow() - start;
            return;
        }
        std::uint8_t* slot = nextSlot(ring, fd);
        if (slot == nullptr) {
            stop();
            return;
        }
        readFrame(windowWidth, windowHeight, width, height, slot);
        cost = realClockNow() - start;
        send();
    }

    // After the real swap: a queued frame mapped and sent.
    void after()
    {
        if (!queued) return;
        queued = false;
        const std::int64_t start = realClockNow();
        const std::uint8_t* pixels = mapPackRead(pack);
        std::uint8_t* slot = pixels == nullptr ? nullptr : nextSlot(ring, fd);
        // A buffer that cannot be mapped loses the frame, and the stream ends short rather
        // than out of step.
        if (slot != nullptr) std::memcpy(slot, pixels, frameBytes(width, height));
        endPackRead(pack);
        if (slot == nullptr) {
            stop();
            return;
        }
        cost += realClockNow() - start;
        send();
    }

    // The header of the frame now in its slot.
    void send()
    {
        if (!sendAll(fd, &header, sizeof header)) {
            stop();
            return;
        }
        ++sent;
        lastCost = cost;
    }
};

Recording& recording()
{
    static Recording r;
    return r;
}

// A program that has stopped on its clock draws no next frame: its last one ends now.
void finishTake() { recording().finish(); }

// Told after the real swap, so that the frame is in the window by then; no pixels are read.
struct FirstSwap {
    int fd = static_cast<int>(environmentNumber("ORVANDEL_FIRST_SWAP_FD", -1));

    void tell()
    {
        if (fd < 0) return;
        const char byte = 1;
        sendAll(fd, &byte, 1);
        close(fd);
        fd = -1;
    }
};

}  // namespace

extern "C" void glutSwapBuffers()
{
    static const auto real = nextDefinition<void (*)()>("glutSwapBuffers");
    static FirstSwap firstSwap;
    programClockSwapped();
    programClockWhenStill(finishTake);
    recording().before();
    real();
    recording().after();
    firstSwap.tell();
}

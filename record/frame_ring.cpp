#include "frame_ring.h"

#include "frame_stream.h"

#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Enough frames in flight to carry the program past the encoder's pauses, in a bound on memory
// whatever the window's size (16 frames of 640x480), and never fewer than two. Only the slots a
// take reaches are ever given pages.
constexpr std::size_t ringBytes = std::size_t{16} << 20;
constexpr std::size_t mostSlots = 16;
constexpr std::size_t leastSlots = 2;
constexpr std::size_t page = 4096;

// Takes the frees the reader has sent, and waits for one first if wait: false once it has gone.
bool takeFrees(FrameRing& ring, int socket, bool wait)
{
    char bytes[256];
    for (;;) {
        const ssize_t got = recv(socket, bytes, sizeof bytes, wait ? 0 : MSG_DONTWAIT);
        if (got > 0) {
            ring.freed += static_cast<std::uint64_t>(got);
            wait = false;
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && !wait) return true;
        return false;  // closed, or gone wrong
    }
}

bool sendRing(int socket, const RingHeader& header, int memory)
{
    iovec part = {const_cast<RingHeader*>(&header), sizeof header};
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
    msghdr message = {};
    message.msg_iov = &part;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* passed = CMSG_FIRSTHDR(&message);
    passed->cmsg_level = SOL_SOCKET;
    passed->cmsg_type = SCM_RIGHTS;
    passed->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(passed), &memory, sizeof memory);
    for (;;) {
        const ssize_t sent = sendmsg(socket, &message, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        // One small message: the socket's buffer is empty before the first frame.
        return sent == static_cast<ssize_t>(sizeof header);
    }
}

}  // namespace

bool openRing(FrameRing& ring, int socket, std::size_t frameBytes)
{
    ring.slotBytes = (std::max<std::size_t>(frameBytes, 1) + page - 1) / page * page;
    ring.count =
        static_cast<std::uint32_t>(std::clamp(ringBytes / ring.slotBytes, leastSlots, mostSlots));
    const std::size_t size = ring.slotBytes * ring.count;
    ring.memory = memfd_create("orvandel-frames", MFD_CLOEXEC);
    if (ring.memory < 0 || ftruncate(ring.memory, static_cast<off_t>(size)) != 0) {
        std::fprintf(stderr, "recorder: no shared memory for the frames: %s\n",
                     std::strerror(errno));
        closeRing(ring);
        return false;
    }
    void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, ring.memory, 0);
    if (mapped == MAP_FAILED) {
        std::fprintf(stderr, "recorder: no shared memory for the frames: %s\n",
                     std::strerror(errno));
        closeRing(ring);
        return false;
    }
    ring.slots = static_cast<std::uint8_t*>(mapped);
    const RingHeader header = {ringMagic, ring.count, ring.slotBytes};
    if (!sendRing(socket, header, ring.memory)) {
        closeRing(ring);
        return false;
    }
    // The reader holds the memory now; this end needs only the mapping.
    close(ring.memory);
    ring.memory = -1;
    return true;
}

std::uint8_t* nextSlot(FrameRing& ring, int socket)
{
    if (ring.slots == nullptr || !takeFrees(ring, socket, false)) return nullptr;
    while (ring.taken - ring.freed >= ring.count)
        if (!takeFrees(ring, socket, true)) return nullptr;
    return ring.slots + (ring.taken++ % ring.count) * ring.slotBytes;
}

void closeRing(FrameRing& ring)
{
    if (ring.slots != nullptr) munmap(ring.slots, ring.slotBytes * ring.count);
    if (ring.memory >= 0) close(ring.memory);
    ring.slots = nullptr;
    ring.memory = -1;
}

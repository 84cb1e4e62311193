// The program's end of the shared memory that its frames go through to the recorder
// (frame_stream.h): the ring of slots, and the reader's word that a slot is free again.
#pragma once

#include <cstddef>
#include <cstdint>

struct FrameRing {
    int memory = -1;  // the memory file
    std::uint8_t* slots = nullptr;
    std::size_t slotBytes = 0;
    std::uint32_t count = 0;  // of slots
    std::uint64_t taken = 0;  // frames given a slot
    std::uint64_t freed = 0;  // frames the reader is done with
};

// A ring for frames of frameBytes, its descriptor sent down the socket; false where there is no
// shared memory to be had (said on stderr) or the reader has gone.
bool openRing(FrameRing& ring, int socket, std::size_t frameBytes);
// The slot for the next frame, once the reader has freed it; nullptr where the reader has gone.
std::uint8_t* nextSlot(FrameRing& ring, int socket);
void closeRing(FrameRing& ring);

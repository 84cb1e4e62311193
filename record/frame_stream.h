// The stream of frames from a recorded program to the recorder, over a socket, the pixels
// through shared memory. Before its first frame the program sends a RingHeader with the
// descriptor of a memory file (SCM_RIGHTS) of `slots` slots of `slotBytes` bytes; the n-th frame
// sent (from 0) is put in slot n % slots, then its FrameHeader is sent. The reader sends one byte
// back for each frame it is done with, in order, which frees its slot; the program waits for one
// before it puts a frame in a slot not yet freed. After the last frame asked for, one header with
// width and height 0 and no frame, sent at the program's next swap, says when that frame ended.
// scripts/run/frame_stream.py reads the same layout.
#pragma once

#include <cstdint>

// "ORVR" and "ORVF", little-endian.
constexpr std::uint32_t ringMagic = 0x5256524fu;
constexpr std::uint32_t frameMagic = 0x4656524fu;

struct RingHeader {
    std::uint32_t magic;
    std::uint32_t slots;
    std::uint64_t slotBytes;
};
static_assert(sizeof(RingHeader) == 16, "the recorder reads a 16-byte ring header");

struct FrameHeader {
    std::uint32_t magic;
    std::uint32_t width, height;  // the frame in its slot: frame_read.h's pixels, rows bottom up
    std::uint32_t index;          // the swap's number, 1 for the first frame swapped
    std::int64_t swapNs;          // the program's clock at the swap (program_clock.h)
    std::int64_t
        previousCostNs;  // what taking the previous frame cost, in real time; 0 for the first
};
static_assert(sizeof(FrameHeader) == 32, "the recorder reads a 32-byte header");

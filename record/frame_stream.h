// The stream of frames from a recorded program to the recorder: a header, then the pixels.
// After the last frame asked for, one header with width and height 0 and no pixels, sent at the
// program's next swap, says when that frame ended. scripts/run/record.py reads the same layout.
#pragma once

#include <cstdint>

// "ORVF", little-endian.
constexpr std::uint32_t frameMagic = 0x4656524fu;

struct FrameHeader {
    std::uint32_t magic;
    std::uint32_t width, height;  // BGRA pixels follow, width * height * 4 bytes, rows bottom up
    std::uint32_t index;          // the swap's number, 1 for the first frame swapped
    std::int64_t swapNs;          // the program's clock at the swap (program_clock.h)
    std::int64_t
        previousCostNs;  // what taking the previous frame cost, in real time; 0 for the first
};
static_assert(sizeof(FrameHeader) == 32, "the recorder reads a 32-byte header");

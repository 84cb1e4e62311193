// Reading a frame back from GL as a recording takes it: the buffer the program draws into, read
// before the swap, leaving every piece of GL state as the program set it.
#pragma once

#include <cstdint>
#include <vector>

// A frame of width x height pixels, four bytes each in the order B, G, R, A (the order Mesa
// keeps them in, so that reading costs the least), rows from the bottom up as GL keeps them.
struct FramePixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> bgra;
};

// Reads the top-left width x height pixels of a window of windowWidth x windowHeight into
// frame (resized to width x height). Where the window is now smaller than the frame, the
// pixels it lacks are black. The buffer read is the back buffer of a double-buffered context,
// else the front; the read buffer and the pixel-pack settings are put back as they were.
void readFrame(int windowWidth, int windowHeight, int width, int height, FramePixels& frame);

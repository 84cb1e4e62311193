// Reading a frame through a pixel-pack buffer, where the GL offers one (2.1 and on, or
// GL_ARB_pixel_buffer_object): the read is queued before the swap, so that the renderer copies
// the pixels along with the frame's own drawing, and they are mapped once the swap is done, in
// place of a read that waits for the drawing and then copies on the program's thread.
#pragma once

#include <cstddef>
#include <cstdint>

struct PackRead {
    int offered = -1;  // whether the GL has pixel-pack buffers: -1 until asked
    unsigned buffer = 0;
    std::size_t size = 0;  // of the buffer's store
    bool started = false;  // a read is queued into the buffer
    bool mapped = false;
};

// Queues a read of the top-left width x height pixels of the window into the buffer, with the
// read buffer, pixel-pack settings and pack buffer binding put back as they were; false, with
// nothing read, where the GL offers no pixel-pack buffer or the window is smaller than the frame
// (readFrame reads it then).
bool startPackRead(PackRead& read, int windowWidth, int windowHeight, int width, int height);
// The pixels queued, frameBytes(width, height) of them as readFrame gives them, valid until
// endPackRead; nullptr where the buffer could not be mapped.
const std::uint8_t* mapPackRead(PackRead& read);
void endPackRead(PackRead& read);

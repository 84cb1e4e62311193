#include "frame_read.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>

namespace {

// A pixel-pack setting that the read needs at its default, and what the program had.
struct PackSetting {
    GLenum name;
    GLint wanted;
    GLint had;
};

}  // namespace

void readFrame(int windowWidth, int windowHeight, int width, int height, FramePixels& frame)
{
    frame.width = width;
    frame.height = height;
    frame.bgra.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    // The top-left corner of the window, as much of it as the frame holds.
    const int w = std::min(width, windowWidth);
    const int h = std::min(height, windowHeight);
    if (w <= 0 || h <= 0) return;

    GLboolean doubleBuffered = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    const GLint source = doubleBuffered ? GL_BACK : GL_FRONT;
    GLint readBuffer = 0;
    glGetIntegerv(GL_READ_BUFFER, &readBuffer);
    PackSetting pack[] = {{GL_PACK_ALIGNMENT, 1, 0},  {GL_PACK_ROW_LENGTH, 0, 0},
                          {GL_PACK_SKIP_ROWS, 0, 0},  {GL_PACK_SKIP_PIXELS, 0, 0},
                          {GL_PACK_SWAP_BYTES, 0, 0}, {GL_PACK_LSB_FIRST, 0, 0}};
    // Only what differs is changed, and changed back: a program that keeps GL's defaults sees
    // nothing but the read. Rows of four bytes a pixel are a whole number of words, so any
    // alignment up to 4 reads them packed.
    for (PackSetting& p : pack) glGetIntegerv(p.name, &p.had);
    auto differs = [](const PackSetting& p) {
        return p.name == GL_PACK_ALIGNMENT ? p.had > 4 : p.had != p.wanted;
    };
    if (readBuffer != source) glReadBuffer(static_cast<GLenum>(source));
    for (const PackSetting& p : pack)
        if (differs(p)) glPixelStorei(p.name, p.wanted);

    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::uint8_t* top = frame.bgra.data() + static_cast<std::size_t>(height - h) * row;
    if (w == width) {
        glReadPixels(0, windowHeight - h, w, h, GL_BGRA, GL_UNSIGNED_BYTE, top);
    } else {
        // Narrower than the frame: read packed, then spread the rows out.
        std::vector<std::uint8_t> part(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) *
                                       4);
        glReadPixels(0, windowHeight - h, w, h, GL_BGRA, GL_UNSIGNED_BYTE, part.data());
        for (int y = 0; y < h; ++y)
            std::memcpy(top + static_cast<std::size_t>(y) * row,
                        part.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 4,
                        static_cast<std::size_t>(w) * 4);
    }

    for (const PackSetting& p : pack)
        if (differs(p)) glPixelStorei(p.name, p.had);
    if (readBuffer != source) glReadBuffer(static_cast<GLenum>(readBuffer));
}

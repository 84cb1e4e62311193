#include "frame_read.h"

#include <algorithm>
#include <cstring>

ReadSettings setForRead()
{
    ReadSettings settings;
    GLboolean doubleBuffered = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    settings.source = doubleBuffered ? GL_BACK : GL_FRONT;
    glGetIntegerv(GL_READ_BUFFER, &settings.readBuffer);
    // Only what differs is changed, and changed back: a program that keeps GL's defaults sees
    // nothing but the read. Rows of four bytes a pixel are a whole number of words, so any
    // alignment up to 4 reads them packed.
    for (PackSetting& p : settings.pack) glGetIntegerv(p.name, &p.had);
    if (settings.readBuffer != settings.source) glReadBuffer(static_cast<GLenum>(settings.source));
    for (const PackSetting& p : settings.pack)
        if (differs(p)) glPixelStorei(p.name, p.wanted);
    return settings;
}

void putBack(const ReadSettings& settings)
{
    for (const PackSetting& p : settings.pack)
        if (differs(p)) glPixelStorei(p.name, p.had);
    if (settings.readBuffer != settings.source)
        glReadBuffer(static_cast<GLenum>(settings.readBuffer));
}

bool differs(const PackSetting& p)
{
    return p.name == GL_PACK_ALIGNMENT ? p.had > 4 : p.had != p.wanted;
}

void readFrame(int windowWidth, int windowHeight, int width, int height, FramePixels& frame)
{
    frame.width = width;
    frame.height = height;
    frame.bgra.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    // The top-left corner of the window, as much of it as the frame holds.
    const int w = std::min(width, windowWidth);
    const int h = std::min(height, windowHeight);
    if (w <= 0 || h <= 0) return;

    const ReadSettings settings = setForRead();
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

    putBack(settings);
}

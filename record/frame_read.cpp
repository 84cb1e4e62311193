#include "frame_read.h"

#include <algorithm>
#include <cstring>
#include <vector>

std::size_t frameBytes(int width, int height)
{
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * framePixelBytes;
}

ReadSettings setForRead(int width)
{
    ReadSettings settings;
    settings.rowBytes = static_cast<std::size_t>(width) * framePixelBytes;
    GLboolean doubleBuffered = GL_FALSE;
    glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
    settings.source = doubleBuffered ? GL_BACK : GL_FRONT;
    glGetIntegerv(GL_READ_BUFFER, &settings.readBuffer);
    // Only what differs is changed, and changed back: a program that keeps GL's defaults sees
    // nothing but the read where its rows are a whole number of words.
    for (PackSetting& p : settings.pack) glGetIntegerv(p.name, &p.had);
    if (settings.readBuffer != settings.source) glReadBuffer(static_cast<GLenum>(settings.source));
    for (const PackSetting& p : settings.pack)
        if (differs(p, settings.rowBytes)) glPixelStorei(p.name, p.wanted);
    return settings;
}

void putBack(const ReadSettings& settings)
{
    for (const PackSetting& p : settings.pack)
        if (differs(p, settings.rowBytes)) glPixelStorei(p.name, p.had);
    if (settings.readBuffer != settings.source)
        glReadBuffer(static_cast<GLenum>(settings.readBuffer));
}

bool differs(const PackSetting& p, std::size_t rowBytes)
{
    // Any alignment that the row's length is a multiple of reads it packed.
    if (p.name == GL_PACK_ALIGNMENT)
        return p.had <= 0 || rowBytes % static_cast<std::size_t>(p.had) != 0;
    return p.had != p.wanted;
}

void readFrame(int windowWidth, int windowHeight, int width, int height, std::uint8_t* frame)
{
    // The top-left corner of the window, as much of it as the frame holds.
    const int w = std::min(width, windowWidth);
    const int h = std::min(height, windowHeight);
    // Only a window smaller than the frame leaves pixels to be black.
    if (w < width || h < height) std::memset(frame, 0, frameBytes(width, height));
    if (w <= 0 || h <= 0) return;

    const ReadSettings settings = setForRead(w);
    const std::size_t row = static_cast<std::size_t>(width) * framePixelBytes;
    std::uint8_t* top = frame + static_cast<std::size_t>(height - h) * row;
    if (w == width) {
        glReadPixels(0, windowHeight - h, w, h, frameFormat, GL_UNSIGNED_BYTE, top);
    } else {
        // Narrower than the frame: read packed, then spread the rows out.
        const std::size_t partRow = static_cast<std::size_t>(w) * framePixelBytes;
        std::vector<std::uint8_t> part(partRow * static_cast<std::size_t>(h));
        glReadPixels(0, windowHeight - h, w, h, frameFormat, GL_UNSIGNED_BYTE, part.data());
        for (int y = 0; y < h; ++y)
            std::memcpy(top + static_cast<std::size_t>(y) * row,
                        part.data() + static_cast<std::size_t>(y) * partRow, partRow);
    }

    putBack(settings);
}

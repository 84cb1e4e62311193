// Reading a frame back from GL as a recording takes it: the buffer the program draws into, read
// before the swap, leaving every piece of GL state as the program set it.
#pragma once

#include <GL/gl.h>

#include <cstddef>
#include <cstdint>

// A frame's pixels are three bytes each in the order R, G, B (a window has no alpha; ffmpeg's
// rgb24, so that the recorder's encoder converts nothing), rows from the bottom up as GL keeps
// them, packed.
constexpr std::size_t framePixelBytes = 3;
constexpr GLenum frameFormat = GL_RGB;

// The bytes of a width x height frame.
std::size_t frameBytes(int width, int height);

// Reads the top-left width x height pixels of a window of windowWidth x windowHeight into the
// frameBytes(width, height) bytes at frame. Where the window is now smaller than the frame, the
// pixels it lacks are black. The buffer read is the back buffer of a double-buffered context,
// else the front; the read buffer and the pixel-pack settings are put back as they were.
void readFrame(int windowWidth, int windowHeight, int width, int height, std::uint8_t* frame);

// A pixel-pack setting that the read needs at its default, and what the program had.
struct PackSetting {
    GLenum name;
    GLint wanted;
    GLint had;
};

// The buffer read and the pixel-pack settings, as the program had them.
struct ReadSettings {
    GLint source = 0;  // the buffer read: the back buffer of a double-buffered context
    GLint readBuffer = 0;
    std::size_t rowBytes = 0;  // of the rows read
    PackSetting pack[6] = {{GL_PACK_ALIGNMENT, 1, 0},  {GL_PACK_ROW_LENGTH, 0, 0},
                           {GL_PACK_SKIP_ROWS, 0, 0},  {GL_PACK_SKIP_PIXELS, 0, 0},
                           {GL_PACK_SWAP_BYTES, 0, 0}, {GL_PACK_LSB_FIRST, 0, 0}};
};

// Sets the read buffer and the pixel-pack settings for a read of packed rows of width pixels,
// changing only what differs, and gives what the program had.
ReadSettings setForRead(int width);
// Puts back what setForRead changed.
void putBack(const ReadSettings& settings);
// Whether the program's value of a setting differs from what a read of rows of rowBytes needs.
bool differs(const PackSetting& p, std::size_t rowBytes);

/*
 * Queues a frame read into a GL pixel-pack buffer, maps the result afterwards, and keeps PackRead
 * as the state between those calls. startPackRead queues the read, mapPackRead returns pixels only
 * for a started read, and endPackRead unmaps the buffer and clears the state. Each step binds the
 * buffer just for its own call and then rebinds whatever pack buffer the program had. The define
 * must come before any GL header so that glext.h declares the buffer functions.
 */
#define GL_GLEXT_PROTOTYPES
#include "pack_read.h"

#include "frame_read.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdio>
#include <cstring>

namespace {

bool offersPackBuffers()
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    // The version string begins "major.minor", and 2.1 or later has pack buffers in core.
    // Otherwise the extension list decides.
    if (version != nullptr && std::sscanf(version, "%d.%d", &major, &minor) == 2 &&
        (major > 2 || (major == 2 && minor >= 1)))
        return true;
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions != nullptr && std::strstr(extensions, "GL_ARB_pixel_buffer_object");
}

// Binds the buffer for packing, and gives the program's binding to put back.
GLint bindPack(GLuint buffer)
{
    GLint had = 0;
    glGetIntegerv(GL_PIXEL_PACK_BUFFER_BINDING, &had);
    if (static_cast<GLuint>(had) != buffer) glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
    return had;
}

void bindBack(GLint had, GLuint buffer)
{
    if (static_cast<GLuint>(had) != buffer)
        glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(had));
}

}  // namespace

bool startPackRead(PackRead& read, int windowWidth, int windowHeight, int width, int height)
{
    // The answer is found once and cached.
    if (read.offered < 0) read.offered = offersPackBuffers() ? 1 : 0;
    // A window smaller than the frame is left to readFrame, which blacks out the missing pixels.
    if (read.offered == 0 || width <= 0 || height <= 0 || windowWidth < width ||
        windowHeight < height)
        return false;
    const std::size_t size = frameBytes(width, height);
    if (read.buffer == 0) glGenBuffers(1, &read.buffer);
    const GLint had = bindPack(read.buffer);
    // The store is reallocated only when the frame size changes.
    if (read.size != size) {
        // Read back once a frame: GL_STREAM_READ.
        glBufferData(GL_PIXEL_PACK_BUFFER, static_cast<GLsizeiptr>(size), nullptr, GL_STREAM_READ);
        read.size = size;
    }
    const ReadSettings settings = setForRead(width);
    // With a pack buffer bound, the last argument is an offset into it, so the call queues the
    // copy instead of waiting for it.
    glReadPixels(0, windowHeight - height, width, height, frameFormat, GL_UNSIGNED_BYTE, nullptr);
    putBack(settings);
    bindBack(had, read.buffer);
    read.started = true;
    return true;
}

const std::uint8_t* mapPackRead(PackRead& read)
{
    if (!read.started) return nullptr;
    const GLint had = bindPack(read.buffer);
    const void* pixels = glMapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY);
    bindBack(had, read.buffer);
    // Recorded so endPackRead unmaps only a buffer that was actually mapped.
    read.mapped = pixels != nullptr;
    return static_cast<const std::uint8_t*>(pixels);
}

void endPackRead(PackRead& read)
{
    if (read.mapped) {
        const GLint had = bindPack(read.buffer);
        glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
        bindBack(had, read.buffer);
    }
    // Once started is cleared, mapPackRead returns nullptr until the next startPackRead.
    read.started = read.mapped = false;
}

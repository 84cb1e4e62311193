#include "vector_text.h"

#include "../core/opengl.h"

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)

namespace {

// The vector recorder's entry point: writes utf8 as text at the current raster position.
using VectorText = void (*)(const char* utf8, const char* fontName, int pixelHeight,
                            const float rgba[4]);

VectorText vectorText()
{
    // Looked up once: the recorder is preloaded, so it is in the process from the start or never.
    static const VectorText found =
        reinterpret_cast<VectorText>(dlsym(RTLD_DEFAULT, "orvandelVectorText"));
    return found;
}

}  // namespace

bool drawnAsVectorText(float x, float y, const std::string& text, Color c, const Font& font)
{
    // Without the recorder there is no vector frame to take the text, and no need to ask GL.
    const VectorText write = vectorText();
    if (write == nullptr) return false;
    GLint mode = GL_RENDER;
    glGetIntegerv(GL_RENDER_MODE, &mode);
    if (mode != GL_FEEDBACK) return false;
    glRasterPos2f(x, y);
    const float rgba[4] = {c.r, c.g, c.b, 1};
    write(text.c_str(), font.name.c_str(), font.pixelHeight, rgba);
    return true;
}

#else

bool drawnAsVectorText(float, float, const std::string&, Color, const Font&) { return false; }

#endif

// Images as GL 1.1 textures: a power-of-two texture holding the image in its top-left corner,
// sampled nearest, drawn as one quad.
#include "image.h"

#include "../core/opengl.h"

#include <algorithm>

namespace {

int nextPowerOfTwo(int n)
{
    int p = 1;
    while (p < n) p *= 2;
    return p;
}

}  // namespace

void uploadImage(Image& image)
{
    if (image.width < 1 || image.height < 1) return;
    const int w = nextPowerOfTwo(image.width), h = nextPowerOfTwo(image.height);
    const bool fresh = image.texture == 0 || w != image.textureWidth || h != image.textureHeight;
    if (image.texture == 0) glGenTextures(1, &image.texture);
    glBindTexture(GL_TEXTURE_2D, image.texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (fresh) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // The padding is never sampled: nearest sampling inside the sub-rectangle stays in it.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        image.textureWidth = w;
        image.textureHeight = h;
    }
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    image.pixels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    image.changed = false;
}

void drawImage(Image& image, float x1, float y1, float x2, float y2)
{
    drawImage(image, x1, y1, x2, y2, {1, 1, 1}, 1);
}

void drawImage(Image& image, float x1, float y1, float x2, float y2, Color tint, float alpha)
{
    if (image.width < 1 || image.height < 1) return;
    if (image.texture == 0 || image.changed) uploadImage(image);
    const float left = std::min(x1, x2), right = std::max(x1, x2);
    const float bottom = std::min(y1, y2), top = std::max(y1, y2);
    // The texture's rows run from the image's top: t = 0 is its first row.
    const float s = static_cast<float>(image.width) / static_cast<float>(image.textureWidth);
    const float t = static_cast<float>(image.height) / static_cast<float>(image.textureHeight);

    // An image shows its own pixels: unlit, and the state it changes left as it was.
    const GLboolean texture = glIsEnabled(GL_TEXTURE_2D), blend = glIsEnabled(GL_BLEND);
    const GLboolean lighting = glIsEnabled(GL_LIGHTING);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, image.texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(tint.r, tint.g, tint.b, alpha);
    glBegin(GL_QUADS);
    glTexCoord2f(0, t);
    glVertex3f(left, bottom, 0);
    glTexCoord2f(s, t);
    glVertex3f(right, bottom, 0);
    glTexCoord2f(s, 0);
    glVertex3f(right, top, 0);
    glTexCoord2f(0, 0);
    glVertex3f(left, top, 0);
    glEnd();
    if (!blend) glDisable(GL_BLEND);
    if (!texture) glDisable(GL_TEXTURE_2D);
    if (lighting) glEnable(GL_LIGHTING);
}

void unloadImage(Image& image)
{
    if (image.texture != 0) glDeleteTextures(1, &image.texture);
    image = Image{};
}

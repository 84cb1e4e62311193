// Text and images against the same GL done by hand, on real GL in a window on a private Xvfb.
//
//   trueTypeText   1000 characters of TrueType text a frame (ten lines of 100, DejaVu Sans at
//                  16 pixels) through drawText, against the same calls made from quads worked
//                  out beforehand: no UTF-8 decoding, no glyph look-up, no kerning, no rounding
//   drawImage      a 1024 x 1024 image drawn each frame, its texture made once, against the same
//                  calls written out
// Both sides draw into a 1x1 scissor box, as bench/gl_overhead.cpp does and for its reason: the
// rasterisation both share would drown the difference. Each frame's worth ends with glFinish.
// `bench_words --paired [rounds]` prints the table's lines (paired.h).
#include "paired.h"

#include "image/image.h"
#include "support/gl_window.h"
#include "support/xvfb.h"
#include "text/text.h"

#include <GL/gl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const int lines = 10;
const Color ink = {0.1f, 0.1f, 0.1f};
Font font;
Image picture;
std::string line;  // 100 characters

// One line's quads as the library draws them at (0, 0): 4 texture coordinates and 4 vertices
// a glyph, read back from the font's atlas after the library has drawn the line once.
struct RawQuads {
    std::vector<float> st, xy;
};
RawQuads rawLine;

RawQuads quadsOf(const Font& f, const std::string& text)
{
    // The line's glyphs laid out as drawText lays them (font_draw.cpp), worked out once.
    RawQuads q;
    float pen = 0;
    const float w = static_cast<float>(f.atlasWidth), h = static_cast<float>(f.atlasHeight);
    for (char c : text) {
        const FontGlyph* g = nullptr;
        for (const FontGlyph& k : f.glyphs)
            if (k.codepoint == c) g = &k;
        if (g == nullptr) continue;
        if (g->width > 0) {
            const float x0 = static_cast<float>(static_cast<int>(pen + 0.5f) + g->left);
            const float y1 = static_cast<float>(g->top), x1 = x0 + g->width, y0 = y1 - g->height;
            const float u0 = g->atlasX / w, u1 = (g->atlasX + g->width) / w;
            const float v0 = g->atlasY / h, v1 = (g->atlasY + g->height) / h;
            q.st.insert(q.st.end(), {u0, v1, u1, v1, u1, v0, u0, v0});
            q.xy.insert(q.xy.end(), {x0, y0, x1, y0, x1, y1, x0, y1});
        }
        pen += g->advance;
    }
    return q;
}

void textLibrary()
{
    for (int i = 0; i < lines; ++i) drawText(10, 20.0f + 40 * i, line, ink, font);
}

// drawText's own calls, with the quads ready made.
void textRaw()
{
    for (int i = 0; i < lines; ++i) {
        glColor3f(ink.r, ink.g, ink.b);
        GLfloat modelview[16], projection[16];
        GLint viewport[4], mode = GL_MODELVIEW;
        glGetFloatv(GL_MODELVIEW_MATRIX, modelview);
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        const GLboolean texture = glIsEnabled(GL_TEXTURE_2D), blend = glIsEnabled(GL_BLEND);
        const GLboolean lighting = glIsEnabled(GL_LIGHTING), depth = glIsEnabled(GL_DEPTH_TEST);
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(0, 640, 0, 480, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glDisable(GL_LIGHTING);
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, font.texture);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        const float ox = 10, oy = 20.0f + 40 * i;
        glBegin(GL_QUADS);
        for (std::size_t k = 0; k < rawLine.xy.size(); k += 2) {
            glTexCoord2f(rawLine.st[k], rawLine.st[k + 1]);
            glVertex2f(ox + rawLine.xy[k], oy + rawLine.xy[k + 1]);
        }
        glEnd();
        if (!blend) glDisable(GL_BLEND);
        if (!texture) glDisable(GL_TEXTURE_2D);
        if (lighting) glEnable(GL_LIGHTING);
        if (depth) glEnable(GL_DEPTH_TEST);
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(static_cast<GLenum>(mode));
    }
}

void imageLibrary() { drawImage(picture, 0, 0, 1024, 1024); }

void imageRaw()
{
    const GLboolean texture = glIsEnabled(GL_TEXTURE_2D), blend = glIsEnabled(GL_BLEND);
    const GLboolean lighting = glIsEnabled(GL_LIGHTING);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, picture.texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 1);
    glVertex3f(0, 0, 0);
    glTexCoord2f(1, 1);
    glVertex3f(1024, 0, 0);
    glTexCoord2f(1, 0);
    glVertex3f(1024, 1024, 0);
    glTexCoord2f(0, 0);
    glVertex3f(0, 1024, 0);
    glEnd();
    if (!blend) glDisable(GL_BLEND);
    if (!texture) glDisable(GL_TEXTURE_2D);
    if (lighting) glEnable(GL_LIGHTING);
}

template <void (*draw)()>
void frames(int calls)
{
    for (int i = 0; i < calls; ++i) {
        draw();
        glFinish();
    }
}

const std::vector<PairedCase> cases = {
    {"trueTypeText", {"library", frames<textLibrary>, 1}, {"raw", frames<textRaw>, 1}},
    {"drawImage", {"library", frames<imageLibrary>, 1}, {"raw", frames<imageRaw>, 1}},
};

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc >= 3 && std::strcmp(argv[1], "--paired") == 0 ? std::atoi(argv[2]) : 40;
    XvfbServer server;
    const std::string error = startXvfb(server);
    if (!error.empty()) {
        std::fprintf(stderr, "cannot start the private X server: %s\n", error.c_str());
        return 1;
    }
    openTestWindow();
    const FontResult loaded = loadDefaultFont(16, font);
    if (!loaded.ok) {
        std::fprintf(stderr, "bench_words: %s\n", loaded.message.c_str());
        return 1;
    }
    for (int i = 0; i < 100; ++i) line.push_back(static_cast<char>('!' + (i * 37) % 94));
    picture = makeImage(1024, 1024, {200, 120, 40, 255});
    glViewport(0, 0, 640, 480);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, 640, 0, 480, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    textLibrary();  // the atlas's texture and the image's made once, before timing
    imageLibrary();
    rawLine = quadsOf(font, line);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    runPaired(cases, rounds, 0.004);
    unloadFont(font);
    unloadImage(picture);
    closeTestWindow();
    stopXvfb(server);
    return 0;
}

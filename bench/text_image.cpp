// Text and images against the same GL done by hand, on real GL in a window on a private Xvfb.
//
//   trueTypeText   1000 characters of TrueType text a frame (ten lines of 100, DejaVu Sans at
//                  16 pixels) through drawText, against the same calls made from quads worked
//                  out beforehand: no UTF-8 decoding, no glyph look-up, no kerning, no rounding
//   drawImage      a 1024 x 1024 image drawn each frame, its texture made once, against the same
//                  calls written out
// Both sides draw into a 1x1 scissor box, as bench/gl_overhead.cpp does and for its reason: the
// rasterisation both share would drown the difference. Each frame's worth ends with glFinish.
// Batches are 20 ms, not the 4 of the other GL pairs: a frame here is mostly llvmpipe waking its
// threads for glFinish, whose cost goes up and down with the machine's scheduling, and a batch
// of a few dozen frames left single runs of the image's pair (the same calls on both sides)
// anywhere from 0.92 to 1.12.
// `bench_words --paired [rounds]` prints the table's lines (paired.h).
#include "paired.h"
#include "words_raw.h"

#include "support/gl_window.h"
#include "support/xvfb.h"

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

RawText rawLine;

void textLibrary()
{
    for (int i = 0; i < lines; ++i) drawText(10, 20.0f + 40 * i, line, ink, font);
}

void textRaw()
{
    for (int i = 0; i < lines; ++i) rawText(rawLine, font.texture, 10, 20.0f + 40 * i, ink);
}

void imageLibrary() { drawImage(picture, 0, 0, 1024, 1024); }

void imageRaw() { rawImage(picture.texture, 1024); }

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
    pixelView();
    textLibrary();  // the atlas's texture and the image's made once, before timing
    imageLibrary();
    rawLine = makeRawText(font, line);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    runPaired(cases, rounds, 0.02);
    unloadFont(font);
    unloadImage(picture);
    closeTestWindow();
    stopXvfb(server);
    return 0;
}

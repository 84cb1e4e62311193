// Checks, through the recorder, that each benchmark pair makes exactly the same GL calls: the
// library on one side, the hand-written loops of raw.cpp on the other. Prints one line a pair
// and fails if any pair differs.
#include "raw.h"
#include "words_raw.h"

#include "app/app.h"
#include "draw/draw.h"
#include "mesh/mesh.h"
#include "recorder.h"
#include "scene/scene.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

SmoothMesh smoothMesh;
Mesh flatMesh;
RawMesh rawMesh;

template <typename F>
std::vector<Call> record(F draw)
{
    clearRecording();
    draw();
    std::vector<Call> calls = recordedCalls();
    clearRecording();
    return calls;
}

bool same(const char* name, const std::vector<Call>& library, const std::vector<Call>& raw)
{
    const bool equal = library == raw;
    std::printf("%s %s %zu\n", name, equal ? "same" : "DIFFERENT", library.size());
    if (!equal) {  // where they part, to say which side to mend
        std::size_t i = 0;
        while (i < library.size() && i < raw.size() && library[i] == raw[i]) ++i;
        std::ostringstream at;
        at << "  call " << i << ": library ";
        if (i < library.size()) at << library[i];
        else at << "(none)";
        at << ", raw ";
        if (i < raw.size()) at << raw[i];
        else at << "(none)";
        std::printf("%s\n", at.str().c_str());
    }
    return equal;
}

// bench_words's two pairs: its ten lines of TrueType text and its image, in a 640 x 480 window
// under glOrtho in window pixels, the font's atlas and the image's texture made before.
bool sameWords()
{
    setQueriedValues(GL_VIEWPORT, {0, 0, 640, 480});
    setQueriedValues(GL_PROJECTION_MATRIX,
                     {2.0 / 640, 0, 0, 0, 0, 2.0 / 480, 0, 0, 0, 0, -1, 0, -1, -1, 0, 1});
    Font font;
    if (!loadDefaultFont(16, font).ok) {
        std::printf("trueTypeText: no default font\n");
        return false;
    }
    std::string line;
    for (int i = 0; i < 100; ++i) line.push_back(static_cast<char>('!' + (i * 37) % 94));
    const Color ink = {0.1f, 0.1f, 0.1f};
    Image picture = makeImage(1024, 1024, {200, 120, 40, 255});
    record([&] {
        drawText(10, 20, line, ink, font);
        drawImage(picture, 0, 0, 1024, 1024);
    });
    const RawText quads = makeRawText(font, line);
    bool all = same("trueTypeText", record([&] {
                        for (int i = 0; i < 10; ++i) drawText(10, 20.0f + 40 * i, line, ink, font);
                    }),
                    record([&] {
                        for (int i = 0; i < 10; ++i)
                            rawText(quads, font.texture, 10, 20.0f + 40 * i, ink);
                    }));
    all &= same("drawImage", record([&] { drawImage(picture, 0, 0, 1024, 1024); }),
                record([&] { rawImage(picture.texture, 1024); }));
    unloadFont(font);
    unloadImage(picture);
    resetQueried();
    return all;
}

}  // namespace

int main()
{
    const Color paleYellow = {0.8f, 0.8f, 0.5f}, black = {0, 0, 0};
    makeTorus(smoothMesh, flatMesh);
    makeRawMesh(smoothMesh, rawMesh);
    const RawScene scene = makeRawScene();
    const RawShape disc = makeRawEllipse(-200, 200, 200, -200, paleYellow);
    const RawShape outline = makeRawEllipse(-200, 200, 200, -200, black);
    Point2 planar[100];
    for (int i = 0; i < 100; ++i) {
        const double t = i * 6.283185307179586 / 100;
        planar[i] = {static_cast<float>(150 * std::cos(t)), static_cast<float>(100 * std::sin(t))};
    }

    bool all = true;
    all &= same("fillEllipse", record([] {
                    fillEllipse(-200, 200, 200, -200, {0.8f, 0.8f, 0.5f});
                }),
                record([&] { rawFill(disc); }));
    all &= same("drawEllipse", record([] {
                    drawEllipse(-200, 200, 200, -200, {0, 0, 0});
                }),
                record([&] { rawOutline(outline); }));
    all &= same("fillPolygon2", record([&] { fillPolygon2(planar, 100, paleYellow); }),
                record([&] { rawFillPlanar(planar, 100, paleYellow); }));
    all &= same("drawFrame", record([] {
                    drawFrame(framePortionBehind);
                    drawFrame(framePortionInFront);
                }),
                record([] {
                    rawFrame(1);
                    rawFrame(2);
                }));
    all &= same("sceneFrame", record([] { libraryFrameBody(); }),
                record([&] { rawFrameBody(scene, 5.0f); }));
    // The library's side of the frame is the viewer's own first frame, less the swap.
    resetViewer();
    std::vector<Call> viewer = record([] { onDisplay(); });
    if (!viewer.empty() && viewer.back().name == "glutSwapBuffers") viewer.pop_back();
    all &= same("onDisplay", viewer, record([] { libraryFrameBody(); }));
    all &=
        same("drawMesh", record([] { drawMesh(flatMesh); }), record([] { rawMeshFlat(rawMesh); }));
    all &= same("drawSmoothMesh", record([] { drawSmoothMesh(smoothMesh); }),
                record([] { rawMeshSmooth(rawMesh); }));
    (void)black;
    all &= sameWords();
    return all ? 0 : 1;
}

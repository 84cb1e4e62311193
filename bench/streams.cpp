// Checks, through the recorder, that each benchmark pair makes exactly the same GL calls: the
// library on one side, the hand-written loops of raw.cpp on the other. Prints one line a pair
// and fails if any pair differs.
#include "raw.h"

#include "app/app.h"
#include "draw/draw.h"
#include "mesh/mesh.h"
#include "recorder.h"
#include "scene/scene.h"

#include <cmath>
#include <cstdio>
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
    return equal;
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
    return all ? 0 : 1;
}

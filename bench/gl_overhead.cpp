// The library against hand-written immediate mode, on real GL in a window on a private Xvfb.
//
// Each comparison has two sides, library and raw, that make exactly the same GL calls
// (bench_streams checks that). `bench_gl --paired [rounds]` times them side by side for the
// table (paired.h); without it each side is a Google Benchmark of its own, <name>/library and
// <name>/raw, to look at alone. Both sides draw under the viewer's camera into a 1x1 scissor
// box: every call, vertex transform, clip and triangle set-up still happens, but almost no pixel
// is shaded, so the rasterisation that both sides share does not drown the difference between
// them (BENCH_FULL_RASTER=1 draws the whole window). Both sides end each frame's worth of
// drawing (about a thousand vertices, or one call of the large ones) with glFinish, as a frame's
// swap does: left to pile up unfinished, llvmpipe's queued work makes the cost of a call jump
// between two levels from one run to the next.
//
// ellipsePoints/100 and trig/100 time the arithmetic the ellipse does beyond its GL calls.
#include "paired.h"
#include "raw.h"

#include "app/app.h"
#include "draw/draw.h"
#include "mesh/mesh.h"
#include "scene/scene.h"
#include "support/gl_window.h"
#include "support/xvfb.h"

#include <GL/gl.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const Color paleYellow = {0.8f, 0.8f, 0.5f};
const Color black = {0, 0, 0};

// Too large for the stack; filled once in main.
SmoothMesh smoothMesh;
Mesh flatMesh;
RawMesh rawMesh;
RawScene rawSceneData;
RawShape faceDisc, faceOutline;
Point2 planar[100];

// Calls of each kind that make about one frame's worth of vertices; each such group of calls
// ends with glFinish, as a frame's swap ends it.
constexpr int ellipsesPerFrame = 10;  // 1000 vertices
constexpr int framesPerFrame = 40;    // 26 vertices each

template <void (*draw)(), int perFinish>
void batch(int calls)
{
    for (int done = 0; done < calls;) {
        draw();
        if (++done % perFinish == 0) glFinish();
    }
}

void fillEllipseLibrary() { fillEllipse(-200, 200, 200, -200, paleYellow); }
void fillEllipseRaw() { rawFill(faceDisc); }
void drawEllipseLibrary() { drawEllipse(-200, 200, 200, -200, black); }
void drawEllipseRaw() { rawOutline(faceOutline); }
void fillPolygon2Library() { fillPolygon2(planar, 100, paleYellow); }
void fillPolygon2Raw() { rawFillPlanar(planar, 100, paleYellow); }
void drawFrameLibrary()
{
    drawFrame(framePortionBehind);
    drawFrame(framePortionInFront);
}
void drawFrameRaw()
{
    rawFrame(1);
    rawFrame(2);
}
void sceneFrameRaw() { rawFrameBody(rawSceneData, 5.0f); }
void drawMeshLibrary() { drawMesh(flatMesh); }
void drawMeshRaw() { rawMeshFlat(rawMesh); }
void drawSmoothMeshLibrary() { drawSmoothMesh(smoothMesh); }
void drawSmoothMeshRaw() { rawMeshSmooth(rawMesh); }

// The ellipse's own arithmetic, without GL.
void ellipsePointsOnly(int calls)
{
    Point pts[100];
    for (int i = 0; i < calls; ++i) {
        ellipsePoints(-200, 200, 200, -200, pts, 100);
        benchmark::DoNotOptimize(pts);
        benchmark::ClobberMemory();
    }
}

// Its 100 cosines and 100 sines alone, with the same angles.
void trigOnly(int calls)
{
    double out[200];
    for (int c = 0; c < calls; ++c) {
        for (int i = 0; i < 100; ++i) {
            double t = i * 6.283185307179586 / 100;
            benchmark::DoNotOptimize(t);
            out[2 * i] = std::cos(t);
            out[2 * i + 1] = std::sin(t);
        }
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
}

// Library first, raw second; the step is a frame's worth of calls.
const std::vector<PairedCase> cases = {
    {"fillEllipse",
     {"library", batch<fillEllipseLibrary, ellipsesPerFrame>, ellipsesPerFrame},
     {"raw", batch<fillEllipseRaw, ellipsesPerFrame>, ellipsesPerFrame}},
    {"drawEllipse",
     {"library", batch<drawEllipseLibrary, ellipsesPerFrame>, ellipsesPerFrame},
     {"raw", batch<drawEllipseRaw, ellipsesPerFrame>, ellipsesPerFrame}},
    {"fillPolygon2",
     {"library", batch<fillPolygon2Library, ellipsesPerFrame>, ellipsesPerFrame},
     {"raw", batch<fillPolygon2Raw, ellipsesPerFrame>, ellipsesPerFrame}},
    {"drawFrame",
     {"library", batch<drawFrameLibrary, framesPerFrame>, framesPerFrame},
     {"raw", batch<drawFrameRaw, framesPerFrame>, framesPerFrame}},
    {"sceneFrame", {"library", batch<libraryFrameBody, 1>, 1}, {"raw", batch<sceneFrameRaw, 1>, 1}},
    {"drawMesh", {"library", batch<drawMeshLibrary, 1>, 1}, {"raw", batch<drawMeshRaw, 1>, 1}},
    {"drawSmoothMesh",
     {"library", batch<drawSmoothMeshLibrary, 1>, 1},
     {"raw", batch<drawSmoothMeshRaw, 1>, 1}},
    {"ellipsePoints/100", {"alone", ellipsePointsOnly, 1}, {nullptr, nullptr, 0}},
    {"trig/100", {"alone", trigOnly, 1}, {nullptr, nullptr, 0}},
};

// One registered benchmark a side, for looking at one alone; an iteration is one step.
void registerAll()
{
    for (const PairedCase& c : cases) {
        for (const PairedSide* side : {&c.a, &c.b}) {
            if (!side->run) continue;
            const std::string name =
                std::string(c.name) + (c.b.run ? std::string("/") + side->name : "");
            const PairedSide copy = *side;
            benchmark::RegisterBenchmark(name.c_str(), [copy](benchmark::State& state) {
                for (auto _ : state) copy.run(copy.step);
                state.SetItemsProcessed(state.iterations() * copy.step);
            });
        }
    }
}

void prepare()
{
    makeTorus(smoothMesh, flatMesh);
    makeRawMesh(smoothMesh, rawMesh);
    rawSceneData = makeRawScene();
    faceDisc = makeRawEllipse(-200, 200, 200, -200, paleYellow);
    faceOutline = makeRawEllipse(-200, 200, 200, -200, black);
    for (int i = 0; i < 100; ++i) {
        const double t = i * 6.283185307179586 / 100;
        planar[i] = {static_cast<float>(150 * std::cos(t)), static_cast<float>(100 * std::sin(t))};
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // --paired [rounds]: the side-by-side timing of the table, instead of Google Benchmark.
    const bool paired = argc >= 2 && std::strcmp(argv[1], "--paired") == 0;
    const int rounds = paired && argc >= 3 ? std::atoi(argv[2]) : 40;
    if (!paired) {
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    }

    bool fullRaster = false;
    if (const char* mode = std::getenv("BENCH_FULL_RASTER"))
        fullRaster = std::strcmp(mode, "1") == 0;

    XvfbServer server;
    const std::string error = startXvfb(server);
    if (!error.empty()) {
        std::fprintf(stderr, "cannot start the private X server: %s\n", error.c_str());
        return 1;
    }
    openTestWindow();
    prepare();
    setupCamera();  // the viewer's projection and view, both angles 0
    if (!fullRaster) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 1, 1);
    }
    if (!paired) {
        benchmark::AddCustomContext("gl_renderer",
                                    reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
        benchmark::AddCustomContext("raster", fullRaster ? "full window" : "1x1 scissor");
    }

    if (paired) runPaired(cases, rounds, 0.004);
    else {
        registerAll();
        benchmark::RunSpecifiedBenchmarks();
    }
    if (!paired) benchmark::Shutdown();
    closeTestWindow();
    stopXvfb(server);
    return 0;
}

// Draws frames against the recorder, for callgrind to count the instructions of one frame:
// `bench_frames [frames]` through the viewer's own onDisplay, `bench_frames raw [frames]`
// through the hand-written rawFrameBody (the same GL calls from precomputed data, less the swap).
// 200 frames by default.
#include "raw.h"

#include "app/app.h"
#include "recorder.h"

#include <cstdlib>
#include <cstring>

int main(int argc, char** argv)
{
    const bool raw = argc > 1 && std::strcmp(argv[1], "raw") == 0;
    const int frames = argc > (raw ? 2 : 1) ? std::atoi(argv[raw ? 2 : 1]) : 200;
    const RawScene scene = makeRawScene();
    for (int i = 0; i < frames; ++i) {
        clearRecording();  // keeps the recording's storage: no frame pays for growing it
        if (raw) rawFrameBody(scene, 5.0f);
        else onDisplay();
    }
    clearRecording();
    return 0;
}

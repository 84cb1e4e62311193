// What the viewer's page exports beyond main, under C names that no change of signature
// mangles: the key latch, which the browser tests read as Module._viewerTakeLastKey().
#include "app/app.h"

#include <emscripten.h>

extern "C" EMSCRIPTEN_KEEPALIVE int viewerTakeLastKey() { return takeLastKey(); }

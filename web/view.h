// The matrices and viewport the layer works in, read from the emulation once after each flush:
// every call that changes them flushes first (web/flushed_calls.h), and the flush forgets them.
#pragma once

#include "layer_state.h"

const WebView& webView();

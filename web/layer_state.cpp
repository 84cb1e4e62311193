// The web layer's state; see web/layer_state.h.
#include "layer_state.h"

WebState webState;

void webReset() { webState = WebState{}; }

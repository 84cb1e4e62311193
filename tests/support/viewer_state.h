// Puts the viewer's globals back to their start-up values, so that a GL test sees the first
// frame of a fresh run whatever ran before it in the same process.
#pragma once

#include "app/app.h"
#include "scene/scene.h"

inline void resetViewerState()
{
    sceneStep = 5;
    sceneOffset = 0;
    pressPoint = {0, 0, 0};
    dragPoint = {0, 0, 0};
    dragMode = dragIdle;
    azimuth = baseAzimuth = 0;
    elevation = baseElevation = 0;
}

// The colours the viewer draws with, as the pixel probes compare them.
#pragma once

#include "support/pixel_probe.h"

namespace viewerColours {

// 8-bit channels: a colour the viewer draws lands within a code or two of its exact value.
const float tolerance = 2.0f / 255;

const Rgb background = {0.9f, 0.9f, 1.0f};  // the clear colour
const Rgb paleYellow = {0.8f, 0.8f, 0.5f};  // the face's disc
const Rgb white = {1, 1, 1};                // the eyes
const Rgb black = {0, 0, 0};                // pupils, outlines, the mouth line
const Rgb yellow = {1, 1, 0};               // the mouth
const Rgb grey = {0.5f, 0.5f, 0.5f};        // the reference frame

}  // namespace viewerColours

// What the tests expect of the viewer, written down once and apart from the viewer's own code,
// so that a changed constant in app/ or scene/ shows up as a failing test rather than as a
// test that follows it: the window, the mouse centring, the orbit camera, the projection, the
// motion, the colours and where to probe the face.
#pragma once

#include "support/pixel_probe.h"

namespace viewerModel {

// The window
//------------------------------------------------------------------------------

const int windowX = 100;
const int windowY = 100;
const int windowWidth = 640;
const int windowHeight = 480;
const char* const windowTitle = "Orvandel - Computer Science";
// Mouse positions count from this pixel, y up, whatever the window's size.
const int centreX = 320;
const int centreY = 239;

// The orbit camera and the projection
//------------------------------------------------------------------------------

// Radians a pixel of drag.
const double dragRadiansPerPixel = 0.003;
// The bound of both angles, 0.45 pi: the exact double that angles are compared with, and the
// float that an angle at the bound holds.
const double angleBound = 1.413716694115407;
const double angleLimit = 1.4137166738510132;
const double cameraDistance = 700;
const double fieldOfViewY = 40;  // degrees
const double aspect = 1.3333333333333333;
const double nearPlane = 100;
const double farPlane = 1300;

// The frame loop and the motion
//------------------------------------------------------------------------------

const int timerInterval = 20;  // milliseconds, at start
const int firstStep = 5;       // world units a frame, at start
const int ellipsePoints = 100;

// Colours
//------------------------------------------------------------------------------

// 8-bit channels: a colour the viewer draws lands within a code or two of its exact value.
const float tolerance = 2.0f / 255;

const Rgb background = {0.9f, 0.9f, 1.0f};  // the clear colour
const Rgb paleYellow = {0.8f, 0.8f, 0.5f};  // the face's disc
const Rgb white = {1, 1, 1};                // the eyes
const Rgb black = {0, 0, 0};                // pupils, outlines, the mouth line
const Rgb yellow = {1, 1, 0};               // the mouth
const Rgb grey = {0.5f, 0.5f, 0.5f};        // the reference frame

// Where to probe the face
//------------------------------------------------------------------------------

struct FaceProbe {
    const char* what;
    double x, y;  // relative to the face's centre, world units
    Rgb colour;
};

// Points well inside each shape of the face, away from its outlines.
const FaceProbe faceInteriorProbes[] = {
    {"disc above the eyes", 0, 170, paleYellow},
    {"left eye above its pupil", -55, 90, white},
    {"right eye above its pupil", 75, 90, white},
    {"left pupil", -50, 25, black},
    {"right pupil", 70, 25, black},
    {"mouth, upper left", -60, -70, yellow},
    {"mouth, lower right", 60, -125, yellow},
};

// Points near the edges, which a face of the wrong size or place gets wrong. Each pupil reaches
// 50 above its centre and 18.3 either side at 20 below it (clear of the letter Z, which can lie
// over the face at 0 to 17 above); the eye's white lies beyond.
const FaceProbe faceEdgeProbes[] = {
    {"disc left of the left eye", -150, 40, paleYellow},
    {"disc right of the right eye", 160, 40, paleYellow},
    {"left pupil's top", -50, 44, black},
    {"left eye over its pupil", -50, 57, white},
    {"left pupil's left side", -65.5, -20, black},
    {"left eye left of its pupil", -72.5, -20, white},
    {"left pupil's right side", -34.5, -20, black},
    {"left eye right of its pupil", -27.5, -20, white},
    {"right pupil's top", 70, 44, black},
    {"right eye over its pupil", 70, 57, white},
    {"right pupil's left side", 54.5, -20, black},
    {"right eye left of its pupil", 47.5, -20, white},
    {"right pupil's right side", 85.5, -20, black},
    {"right eye right of its pupil", 92.5, -20, white},
};

}  // namespace viewerModel

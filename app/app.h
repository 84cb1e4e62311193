// Application shell: the frame loop, the key latch, mouse input and the orbit camera.
// The callbacks are plain functions that main registers with GLUT.
#pragma once

#include "core/core.h"

//------------------------------------------------------------------------------
// Settings: the viewer has no configuration; these are its constants
//------------------------------------------------------------------------------

// The window, where and how it opens.
const int windowX = 100;
const int windowY = 100;
const int windowWidth = 640;
const int windowHeight = 480;
const char* const windowTitle = "Orvandel - Computer Science";
const Color clearColor = {0.9f, 0.9f, 1.0f};  // alpha 0

// Milliseconds before the first timer frame, and the re-arm delay at start.
const int firstTimerDelay = 1;
const int timerIntervalAtStart = 20;

// Mouse positions are centred on this pixel of the 640x480 window, whatever its actual size.
const int centrePixelX = 320;
const int centrePixelY = 239;

// The orbit: radians a pixel of drag, and the bound of each angle, 0.45 pi. The bound is
// compared as the exact double and stored as the nearest float; no float lies between them.
const double dragSensitivity = 0.003;
const double angleLimitExact = 1.413716694115407;
const float angleLimit = 1.4137167f;
const float cameraDistance = 700.0f;

// The perspective: vertical field of view in degrees, the 4:3 aspect, the clipping planes.
const double fieldOfViewY = 40.0;
const double aspectRatio = 1.3333333333333333;
const double nearPlane = 100.0;
const double farPlane = 1300.0;

//------------------------------------------------------------------------------
// Start-up state
//------------------------------------------------------------------------------

// Puts every global of the viewer back to its start-up value: the timer interval, the key
// latch, the drag state and camera angles, and the scene's motion. For tests and benchmarks
// that run many frames in one process; the viewer itself never calls it.
void resetViewer();

//------------------------------------------------------------------------------
// Frame loop and key latch
//------------------------------------------------------------------------------

// Delay in milliseconds with which onTimer re-arms itself; timerIntervalAtStart at start.
extern int timerInterval;
// The latched key code 0 to 255, or -1 when the latch is empty.
extern int lastKey;

// Draws one whole frame and swaps the buffers.
void onDisplay();
// Draws a frame, then re-arms the timer with timerInterval (a negative interval re-arms at 0).
void onTimer(int value);
// Sets the delay used at the next re-arm.
void setTimerInterval(int ms);
// Latches the key.
void onKeyboard(unsigned char key, int x, int y);
// Returns the latched key code, or -1, and empties the latch.
int takeLastKey();

//------------------------------------------------------------------------------
// Orbit camera and mouse input
//------------------------------------------------------------------------------

// Drag states.
enum : int { dragIdle = 0, dragPressed = 1, dragDragging = 2, dragReleased = 3 };

// Centred window position (x - centrePixelX, centrePixelY - y) of the last left-button press;
// z stays 0.
extern Point pressPoint;
// Centred window position of the last motion event; z stays 0.
extern Point dragPoint;
// Drag state, one of the four above.
extern int dragMode;
// Live azimuth in radians: the eye's angle about y, from +z towards +x.
extern float azimuth;
// Committed azimuth, from which every drag starts.
extern float baseAzimuth;
// Live elevation in radians: the eye's angle above the xz plane.
extern float elevation;
// Committed elevation, from which every drag starts.
extern float baseElevation;

// Records a left-button press or release; other buttons are ignored.
void onMouse(int button, int state, int x, int y);
// Records the pointer while a button is held and draws a frame at once.
void onMotion(int x, int y);
// Works out the angles from the drag, loads the perspective and the orbit view, and leaves
// GL_MODELVIEW current.
void setupCamera();
// Puts the drag state and the four angles back to their start-up values.
void resetCamera();

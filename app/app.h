// Application shell: the frame loop, the key latch, mouse input and the orbit camera.
// The callbacks are plain functions that main registers with GLUT.
#pragma once

#include "core/core.h"

//------------------------------------------------------------------------------
// Frame loop and key latch
//------------------------------------------------------------------------------

// Delay in milliseconds with which onTimer re-arms itself; 20 at start.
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

// Centred window position (x - 320, 239 - y) of the last left-button press; z stays 0.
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

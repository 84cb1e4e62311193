// Scene: the grey reference frame with its axis letters, and the animated face.
#pragma once

//------------------------------------------------------------------------------
// Reference frame (grey, in world coordinates; leaves the model-view matrix as it found it)
//------------------------------------------------------------------------------

// The two portions of the frame, by what the viewer draws between them: with no depth buffer,
// the picture in the z = 0 plane covers the portion behind it and the portion in front covers
// the picture.
enum : int {
    framePortionBehind = 1,   // x and y axes, negative z half, X and Y
    framePortionInFront = 2,  // positive z half and Z
};

// Sets grey, then draws kind 1 (framePortionBehind) or kind 2 (framePortionInFront); any other
// kind draws nothing.
void drawFrame(int kind);
// Draws the letter X in a 10 by 12 box whose lower-left corner is (x, y, z).
void drawLetterX(float x, float y, float z);
// Draws the letter Y in a 10 by 12 box whose lower-left corner is (x, y, z).
void drawLetterY(float x, float y, float z);
// Draws the letter Z in a 10 by 12 box whose lower-left corner is (x, y, z).
void drawLetterZ(float x, float y, float z);

//------------------------------------------------------------------------------
// Animated drawing
//------------------------------------------------------------------------------

// The step of the first frames, in world units a frame.
const int sceneStepAtStart = 5;

// Change applied to sceneOffset by every frame; starts at sceneStepAtStart and turns once.
extern int sceneStep;
// The face's current x translation in world units; starts at 0. At the far end of the drift it
// rests at the least int instead of wrapping round.
extern int sceneOffset;

// Advances the motion one step, translates the current matrix along x and draws the face.
void drawScene();
// Puts the motion back to its start: step sceneStepAtStart, offset 0.
void resetScene();

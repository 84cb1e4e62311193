// Scene: the grey reference frame with its axis letters, and the animated face.
#pragma once

//------------------------------------------------------------------------------
// Reference frame (grey, in world coordinates; leaves the model-view matrix as it found it)
//------------------------------------------------------------------------------

// Sets grey, then draws kind 1 (x and y axes, negative z half, X and Y) or kind 2 (positive z
// half and Z); any other kind draws nothing.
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

// Change applied to sceneOffset by every frame; starts at 5 and turns once.
extern int sceneStep;
// The face's current x translation in world units; starts at 0. At the far end of the drift it
// rests at the least int instead of wrapping round.
extern int sceneOffset;

// Advances the motion one step, translates the current matrix along x and draws the face.
void drawScene();

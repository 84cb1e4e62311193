// TrueType text in a vector frame (not installed): while GL renders into a feedback buffer the
// vector recorder, preloaded into the drawing, takes the text as text.
#pragma once

#include "text.h"

// Hands the text to the vector recorder when GL is in feedback mode and the recorder is loaded,
// with the raster position at (x, y, 0); true when it did, and no quads are to be drawn. Where
// there is no preloading (Windows, the browser) it is always false.
bool drawnAsVectorText(float x, float y, const std::string& text, Color c, const Font& font);

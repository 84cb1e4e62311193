/*
 * Builds the axis letters from two or three drawLine strokes each, every stroke at depth z; Y's
 * three strokes meet at (x + 5, y + 7).
 */
#include "scene/scene.h"
#include "draw/draw.h"

void drawLetterX(float x, float y, float z)
{
    drawLine(x + 0, y + 0, z, x + 10, y + 12, z);
    drawLine(x + 0, y + 12, z, x + 10, y + 0, z);
}

void drawLetterY(float x, float y, float z)
{
    drawLine(x + 5, y + 0, z, x + 5, y + 7, z);
    drawLine(x + 0, y + 12, z, x + 5, y + 7, z);
    drawLine(x + 10, y + 12, z, x + 5, y + 7, z);
}

void drawLetterZ(float x, float y, float z)
{
    drawLine(x + 0, y + 12, z, x + 10, y + 12, z);
    drawLine(x + 10, y + 12, z, x + 0, y + 0, z);
    drawLine(x + 0, y + 0, z, x + 10, y + 0, z);
}

#include "scene/scene.h"
#include "draw/draw.h"

namespace {

const Point firstPortion[12] = {
    {-220, 0, 0}, {220, 0, 0},  {210, 5, 0},  {210, 0, 0},  // x axis and its arrow head
    {0, 0, 0},    {0, -220, 0}, {0, 220, 0},  {0, 210, 5},  // y axis and its arrow head
    {0, 210, 0},  {0, 0, 0},    {0, 0, -220}, {0, 0, 0},    // back to the origin, negative z half
};

const Point secondPortion[4] = {
    {0, 0, 0}, {0, 0, 220}, {5, 0, 210}, {0, 0, 210},  // positive z half and its arrow head
};

}  // namespace

void drawFrame(int kind)
{
    setColor(0.5f, 0.5f, 0.5f);
    if (kind == framePortionBehind) {
        drawPolyline(firstPortion, 12);
        drawLetterX(firstPortion[1].x, firstPortion[1].y, firstPortion[1].z);
        drawLetterY(firstPortion[6].x, firstPortion[6].y, firstPortion[6].z);
    } else if (kind == framePortionInFront) {
        drawPolyline(secondPortion, 4);
        // Z stands beside the tip, on the side away from its barb.
        drawLetterZ(secondPortion[1].x - 14, secondPortion[1].y, secondPortion[1].z);
    }
}

#include "scene/scene.h"
#include "draw/draw.h"

#include "core/opengl.h"

#include <climits>

int sceneStep = sceneStepAtStart;
int sceneOffset = 0;

namespace {

// The sum offset + step, held at the ends of int rather than overflowing: after about
// 429 million frames of drift the face comes to rest there, far outside the window.
int advance(int offset, int step)
{
    const long long sum = static_cast<long long>(offset) + step;
    if (sum < INT_MIN) return INT_MIN;
    if (sum > INT_MAX) return INT_MAX;
    return static_cast<int>(sum);
}

}  // namespace

void resetScene()
{
    sceneStep = sceneStepAtStart;
    sceneOffset = 0;
}

void drawScene()
{
    if (sceneOffset > 50) sceneStep = -sceneStep;
    sceneOffset = advance(sceneOffset, sceneStep);
    glTranslatef(static_cast<float>(sceneOffset), 0.0f, 0.0f);

    fillEllipse(-200, 200, 200, -200, makeColor(0.8f, 0.8f, 0.5f));  // face disc
    drawEllipse(-200, 200, 200, -200, makeColor(0, 0, 0));
    fillEllipse(-100, 130, -10, -100, makeColor(1, 1, 1));  // left eye
    drawEllipse(-100, 130, -10, -100, makeColor(0, 0, 0));
    fillEllipse(-70, 50, -30, -50, makeColor(0, 0, 0));   // left pupil
    fillEllipse(30, 130, 120, -100, makeColor(1, 1, 1));  // right eye
    drawEllipse(30, 130, 120, -100, makeColor(0, 0, 0));
    fillEllipse(90, 50, 50, -50, makeColor(0, 0, 0));       // right pupil
    fillEllipse(-120, -40, 120, -150, makeColor(1, 1, 0));  // mouth
    drawEllipse(-120, -40, 120, -150, makeColor(0, 0, 0));
    drawLine2(-120, -95, 120, -95, makeColor(0, 0, 0));  // line across the mouth
}

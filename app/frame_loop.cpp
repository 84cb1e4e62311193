#include "app/app.h"
#include "scene/scene.h"

#include "core/glut.h"

int timerInterval = timerIntervalAtStart;
int lastKey = -1;

void resetViewer()
{
    timerInterval = timerIntervalAtStart;
    lastKey = -1;
    resetCamera();
    resetScene();
}

void onDisplay()
{
    glClear(GL_COLOR_BUFFER_BIT);
    setupCamera();
    // No depth buffer: the order of drawing is what stacks the frame and the picture.
    drawFrame(framePortionBehind);
    glPushMatrix();
    drawScene();
    glPopMatrix();
    drawFrame(framePortionInFront);
    glutSwapBuffers();
}

void onTimer(int /*value*/)
{
    onDisplay();
    // glutTimerFunc takes an unsigned delay: a negative one would wrap to weeks and stall the
    // animation, so it is taken as "as soon as possible".
    glutTimerFunc(timerInterval < 0 ? 0u : static_cast<unsigned>(timerInterval), onTimer, 0);
}

void setTimerInterval(int ms) { timerInterval = ms; }

void onKeyboard(unsigned char key, int /*x*/, int /*y*/) { lastKey = key; }

int takeLastKey()
{
    const int key = lastKey;
    lastKey = -1;
    return key;
}

// 2000 filled ellipses a frame in as many colours and places, in a 2D orthographic view that
// drifts a little each frame. Prints the median frame time (frame_clock.h) and stops: the
// page-against-desktop benchmark builds it for both and compares the two.
#include <orvandel/core/glut.h>
#include <orvandel/draw/draw.h>

#include "frame_clock.h"

#include <cmath>
#include <cstdint>

namespace {

const int ellipseCount = 2000;
const int width = 640;
const int height = 480;

struct Placed {
    float x1, y1, x2, y2;
    Color colour;
};

Placed ellipses[ellipseCount];
FrameClock frameClock;

// A fixed sequence, so that both sides draw the same picture.
std::uint32_t state = 12345;
float uniform(float low, float high)
{
    state = state * 1664525u + 1013904223u;
    return low + (high - low) * static_cast<float>(state >> 8) / 16777216.0f;
}

void placeEllipses()
{
    for (Placed& e : ellipses) {
        const float x = uniform(0, width);
        const float y = uniform(0, height);
        const float rx = uniform(4, 24);
        const float ry = uniform(4, 24);
        // Drawn one at a time: compilers differ in the order they evaluate a call's
        // arguments in, and both sides must draw the same picture.
        const float r = uniform(0, 1);
        const float g = uniform(0, 1);
        const float b = uniform(0, 1);
        e = {x - rx, y + ry, x + rx, y - ry, makeColor(r, g, b)};
    }
}

void display()
{
    frameClock.start();
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const float t = 0.1f * static_cast<float>(frameClock.framesDrawn());
    glTranslatef(10 * std::sin(t), 10 * std::cos(t), 0);
    for (const Placed& e : ellipses) fillEllipse(e.x1, e.y1, e.x2, e.y2, e.colour);
    frameClock.finish();
    glutSwapBuffers();
    if (frameClock.done()) frameClock.report();
    glutPostRedisplay();
}

}  // namespace

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    placeEllipses();
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutInitWindowSize(width, height);
    glutCreateWindow("many ellipses");
    glClearColor(1, 1, 1, 1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, 0, height, -1, 1);
    glutDisplayFunc(display);
    glutMainLoop();
}

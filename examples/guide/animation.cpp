// animation.cpp: a square that circles the middle of the window, one step a timer tick.
#include <orvandel/core/glut.h>
#include <orvandel/draw/draw.h>

int frame = 0;  // the ticks so far: the whole state of the animation

void display()
{
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(2.0f * static_cast<float>(frame), 0, 0, 1);  // 2 degrees a frame, round the middle
    glTranslatef(0.5f, 0, 0);                              // at half a window's reach from it
    fillRectangle(-0.25f, -0.25f, 0.25f, 0.25f, makeColor(0.3f, 0.5f, 0.9f));
    drawRectangle(-0.25f, -0.25f, 0.25f, 0.25f, makeColor(0, 0, 0));
    glutSwapBuffers();
}

// GLUT calls a timer once: the tick arms the next one itself, and asks for a new frame rather
// than drawing it here.
void tick(int)
{
    ++frame;
    glutPostRedisplay();
    glutTimerFunc(20, tick, 0);  // 20 ms: about 50 frames a second
}

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutInitWindowSize(400, 400);
    glutCreateWindow("animation");
    glClearColor(1, 1, 1, 1);
    glutDisplayFunc(display);
    glutTimerFunc(20, tick, 0);
    glutMainLoop();
}

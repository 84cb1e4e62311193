/*
 * Opens the 640x480 double-buffered RGB window, registers the callbacks, and arms the first timer,
 * whose onTimer re-arms itself so frames keep coming; GLUT's main loop then dispatches every
 * event.
 */
#include "app/app.h"

#include "core/glut.h"

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutInitWindowPosition(windowX, windowY);
    glutInitWindowSize(windowWidth, windowHeight);
    glutCreateWindow(windowTitle);
    glClearColor(clearColor.r, clearColor.g, clearColor.b, 0.0f);
    glViewport(0, 0, windowWidth, windowHeight);
    glutTimerFunc(firstTimerDelay, onTimer, 0);
    glutDisplayFunc(onDisplay);
    glutMouseFunc(onMouse);
    glutMotionFunc(onMotion);
    glutKeyboardFunc(onKeyboard);
    glutMainLoop();
    return 0;
}

#include "app/app.h"

#include "core/glut.h"

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutInitWindowPosition(100, 100);
    glutInitWindowSize(640, 480);
    glutCreateWindow("Orvandel - Computer Science");
    glClearColor(0.9f, 0.9f, 1.0f, 0.0f);
    glViewport(0, 0, 640, 480);
    glutTimerFunc(1, onTimer, 0);
    glutDisplayFunc(onDisplay);
    glutMouseFunc(onMouse);
    glutMotionFunc(onMotion);
    glutKeyboardFunc(onKeyboard);
    glutMainLoop();
    return 0;
}

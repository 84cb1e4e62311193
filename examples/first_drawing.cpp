// A first drawing: a filled ellipse with its outline, on white. See it with
//   bash scripts/view examples/first_drawing.cpp
// then change it and run the same command again. Installed, the same file builds with
//   g++ first_drawing.cpp $(pkg-config --cflags --libs orvandel)
#include <orvandel/core/glut.h>  // GL, GLU and GLUT, wherever the platform keeps them
#include <orvandel/draw/draw.h>

void display()
{
    glClear(GL_COLOR_BUFFER_BIT);
    // The window shows x and y from -1 to 1: this ellipse fills the middle half of it.
    fillEllipse(-0.5f, 0.5f, 0.5f, -0.5f, makeColor(0.8f, 0.8f, 0.5f));
    drawEllipse(-0.5f, 0.5f, 0.5f, -0.5f, makeColor(0, 0, 0));
    glutSwapBuffers();
}

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutInitWindowSize(400, 400);
    glutCreateWindow("my drawing");
    glClearColor(1, 1, 1, 1);
    glutDisplayFunc(display);
    glutMainLoop();
}

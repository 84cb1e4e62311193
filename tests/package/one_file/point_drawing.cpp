// A drawing that makes its points with makePoint but includes only draw/draw.h: the compiler
// does not know the name, and the command says which header declares it.
#include <orvandel/core/glut.h>
#include <orvandel/draw/draw.h>

void display()
{
    glClear(GL_COLOR_BUFFER_BIT);
    const Point corners[3] = {makePoint(-0.5f, -0.5f, 0), makePoint(0.5f, -0.5f, 0),  // line 9
                              makePoint(0, 0.5f, 0)};
    fillPolygon(corners, 3, makeColor(1, 0, 0));
    glutSwapBuffers();
}

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutCreateWindow("point drawing");
    glutDisplayFunc(display);
    glutMainLoop();
}

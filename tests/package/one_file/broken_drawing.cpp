// A drawing with a typing mistake: it must not build, and the compiler's message must name this
// file and the line of the mistake. Its includes are sound in both forms.
#include <orvandel/core/glut.h>
#include <orvandel/scene/scene.h>

#include "draw/draw.h"

void display()
{
    glClear(GL_COLOR_BUFFER_BIT);
    fillElipse(-0.5f, 0.5f, 0.5f, -0.5f, makeColor(1, 0, 0));  // line 11: misspelt on purpose
    glutSwapBuffers();
}

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutCreateWindow("broken drawing");
    glutDisplayFunc(display);
    glutMainLoop();
}

// label.cpp: an ellipse with its name written under it in GLUT's bitmap font.
#include <orvandel/core/glut.h>
#include <orvandel/draw/draw.h>
#include <orvandel/text/text.h>

void display()
{
    glClear(GL_COLOR_BUFFER_BIT);
    fillEllipse(-0.5f, 0.6f, 0.5f, -0.2f, makeColor(0.8f, 0.8f, 0.5f));
    drawEllipse(-0.5f, 0.6f, 0.5f, -0.2f, makeColor(0, 0, 0));
    // The baseline starts at (-0.2, -0.5); the letters are pixels, the same size whatever the
    // matrices do.
    drawText(-0.2f, -0.5f, "ellipse", makeColor(0, 0, 0), bitmapHelvetica18);
    glutSwapBuffers();
}

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutInitWindowSize(400, 400);
    glutCreateWindow("label");
    glClearColor(1, 1, 1, 1);
    glutDisplayFunc(display);
    glutMainLoop();
}

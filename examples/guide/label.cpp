// label.cpp: an ellipse with its name written under it in GLUT's bitmap font.
#include <orvandel/core/glut.h>
#include <orvandel/draw/draw.h>

// Writes text with its baseline starting at (x, y), in the current colour. The raster position
// goes through the matrices like a vertex; the letters are pixels, the same size whatever the
// matrices do.
void label(float x, float y, const char* text)
{
    glRasterPos2f(x, y);
    for (const char* c = text; *c != '\0'; ++c) glutBitmapCharacter(GLUT_BITMAP_HELVETICA_18, *c);
}

void display()
{
    glClear(GL_COLOR_BUFFER_BIT);
    fillEllipse(-0.5f, 0.6f, 0.5f, -0.2f, makeColor(0.8f, 0.8f, 0.5f));
    drawEllipse(-0.5f, 0.6f, 0.5f, -0.2f, makeColor(0, 0, 0));
    setColor(0, 0, 0);  // the colour is taken at glRasterPos: set it first
    label(-0.2f, -0.5f, "ellipse");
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

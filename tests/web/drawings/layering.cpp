// What the web layer's batches must keep: the order of drawing, across the kinds of primitive,
// and the desktop's wide lines and large points. Each of the top row's tiles fills a square,
// outlines it, and fills a disc over the outline; a run drawn out of order shows the outline
// on the disc. Below them: lines of widths 2, 3 and 5 more across than up, more up than across
// and diagonal; points of sizes 2 to 7; and a label half covered by a bar drawn after it.
// The browser tests compare the page with this program's desktop window, pixel by pixel.
#include "core/glut.h"
#include "draw/draw.h"

namespace {

const int windowSize = 400;

void outlinedTile(float x, float y, float width)
{
    fillRectangle(x, y, x + 100, y - 100, makeColor(0.9f, 0.3f, 0.2f));
    glLineWidth(width);
    drawRectangle(x + 10, y - 10, x + 90, y - 90, makeColor(0, 0, 0));
    glLineWidth(1);
    fillEllipse(x + 40, y - 5, x + 95, y - 60, makeColor(0.2f, 0.4f, 0.9f));
    setColor(1, 1, 1);
    drawPoint(x + 60, y - 30, 0);  // a point on the disc, between two fills
    fillTriangle(x + 5, y - 95, x + 50, y - 95, x + 5, y - 50, makeColor(0.1f, 0.7f, 0.3f));
}

void wideLines(float x, float y, float width)
{
    setColor(0.1f, 0.1f, 0.5f);
    glLineWidth(width);
    drawLine2(x, y, x + 110, y - 17);            // more across than up
    drawLine2(x + 12, y - 25, x + 29, y - 110);  // more up than across
    drawLine2(x + 40, y - 30, x + 105, y - 95);  // diagonal
    glLineWidth(1);
}

void display()
{
    glClear(GL_COLOR_BUFFER_BIT);
    outlinedTile(15, 390, 1);
    outlinedTile(150, 390, 2);
    outlinedTile(285, 390, 3);
    wideLines(10, 270, 2);
    wideLines(140, 270, 3);
    wideLines(270, 270, 5);
    for (int size = 2; size <= 7; ++size) {
        glPointSize(static_cast<float>(size));
        setColor(0.6f, 0.1f, 0.5f);
        drawPoint(30.0f + 55 * (size - 2) + 0.3f, 120.4f, 0);
        drawPoint(30.0f + 55 * (size - 2) + 0.7f, 95.8f, 0);
    }
    glPointSize(1);
    setColor(0, 0, 0);
    glRasterPos2f(20, 40);
    for (const char* c = "Drawn in order, 0123456789"; *c != '\0'; ++c)
        glutBitmapCharacter(GLUT_BITMAP_HELVETICA_10, *c);
    fillRectangle(90, 55, 140, 30, makeColor(0.95f, 0.8f, 0.2f));
    glutSwapBuffers();
}

}  // namespace

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutInitWindowSize(windowSize, windowSize);
    glutCreateWindow("layering");
    glClearColor(1, 1, 1, 1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, windowSize, 0, windowSize, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glutDisplayFunc(display);
    glutMainLoop();
}

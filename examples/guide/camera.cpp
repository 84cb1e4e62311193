// camera.cpp: two squares of one size, the far one smaller in perspective, over a floor grid.
#include <orvandel/core/glut.h>
#include <orvandel/draw/draw.h>

// The projection is the lens: a 45 degree view upward, the window's shape, and what lies
// between 1 and 50 units in front of the eye. It follows the window's size.
void reshape(int width, int height)
{
    glViewport(0, 0, width, height);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45, static_cast<double>(width) / (height > 0 ? height : 1), 1, 50);
    glMatrixMode(GL_MODELVIEW);  // drawing moves the modelview matrix, never the lens
}

void square(float x, float z, Color c)
{
    const Point corners[4] = {
        {x - 0.5f, -0.5f, z}, {x + 0.5f, -0.5f, z}, {x + 0.5f, 0.5f, z}, {x - 0.5f, 0.5f, z}};
    fillPolygon(corners, 4, c);
}

void display()
{
    glClear(GL_COLOR_BUFFER_BIT);
    // The camera: the eye at (0, 0, 5), looking at the origin, y up in the picture.
    glLoadIdentity();
    gluLookAt(0, 0, 5, 0, 0, 0, 0, 1, 0);
    setColor(0.75f, 0.75f, 0.75f);
    for (int i = -4; i <= 4; ++i) {
        drawLine(static_cast<float>(i), -1, 5, static_cast<float>(i), -1, -20);  // along z
        drawLine(-4, -1, 1 - 3.0f * static_cast<float>(i + 4), 4, -1,
                 1 - 3.0f * static_cast<float>(i + 4));  // across
    }
    square(-1.2f, 0, makeColor(0.9f, 0.2f, 0.2f));  // 5 units from the eye
    square(2.4f, -5, makeColor(0.2f, 0.3f, 0.9f));  // 10 units: half the size
    glutSwapBuffers();
}

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutInitWindowSize(400, 400);
    glutCreateWindow("camera");
    glClearColor(1, 1, 1, 1);
    glutReshapeFunc(reshape);
    glutDisplayFunc(display);
    glutMainLoop();
}

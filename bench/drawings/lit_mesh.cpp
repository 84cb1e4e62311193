// A lit torus of 7936 vertices and 15872 triangles, drawn with drawSmoothMesh under one light
// and GL_COLOR_MATERIAL, turning a little each frame under a perspective camera. Prints the
// median frame time (frame_clock.h) and stops: the page-against-desktop benchmark builds it
// for both and compares the two.
#include <orvandel/core/glut.h>
#include <orvandel/math/vecmath.h>
#include <orvandel/mesh/mesh.h>

#include "frame_clock.h"

#include <cmath>
#include <cstdint>

namespace {

const float pi = 3.14159265f;
// Closed, so every triangle has two a vertex: 124 x 64 x 2 = 15872 triangles.
const int around = 124;  // steps round the ring
const int across = 64;   // steps round the tube
const float ringRadius = 1.0f;
const float tubeRadius = 0.4f;
const int width = 640;
const int height = 480;

// Too large for the stack.
SmoothMesh torus;
FrameClock frameClock;

int vertexAt(int i, int j) { return (i % around) * across + j % across; }

void setTriangle(Face& face, int a, int b, int c)
{
    face.vertexCount = 3;
    face.vertexIndices[0] = static_cast<std::int16_t>(a);
    face.vertexIndices[1] = static_cast<std::int16_t>(b);
    face.vertexIndices[2] = static_cast<std::int16_t>(c);
    const Point& p = torus.vertices[a];
    const Point& q = torus.vertices[b];
    const Point& r = torus.vertices[c];
    face.normal = normalize(cross(makeVector(q.x - p.x, q.y - p.y, q.z - p.z),
                                  makeVector(r.x - p.x, r.y - p.y, r.z - p.z)));
}

void buildTorus()
{
    torus.vertexCount = around * across;
    for (int i = 0; i < around; ++i) {
        const float u = 2 * pi * static_cast<float>(i) / around;
        for (int j = 0; j < across; ++j) {
            const float v = 2 * pi * static_cast<float>(j) / across;
            const float reach = ringRadius + tubeRadius * std::cos(v);
            torus.vertices[vertexAt(i, j)] =
                makePoint(reach * std::cos(u), reach * std::sin(u), tubeRadius * std::sin(v));
            torus.vertexNormals[vertexAt(i, j)] =
                makeVector(std::cos(v) * std::cos(u), std::cos(v) * std::sin(u), std::sin(v));
        }
    }
    // Counter-clockwise seen from outside.
    torus.faceCount = 0;
    for (int i = 0; i < around; ++i) {
        for (int j = 0; j < across; ++j) {
            setTriangle(torus.faces[torus.faceCount++], vertexAt(i, j), vertexAt(i + 1, j),
                        vertexAt(i + 1, j + 1));
            setTriangle(torus.faces[torus.faceCount++], vertexAt(i, j), vertexAt(i + 1, j + 1),
                        vertexAt(i, j + 1));
        }
    }
}

void display()
{
    frameClock.start();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, 4, 0, 0, 0, 0, 1, 0);
    const int frame = frameClock.framesDrawn();
    glRotatef(30 + 1.5f * static_cast<float>(frame), 1, 0.4f, 0);
    glColor3f(0.9f, 0.55f, 0.2f);
    drawSmoothMesh(torus);
    frameClock.finish();
    glutSwapBuffers();
    if (frameClock.done()) frameClock.report();
    glutPostRedisplay();
}

void setUpView()
{
    glClearColor(1, 1, 1, 1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(40, static_cast<double>(width) / height, 0.5, 20);
    // The light is fixed to the eye: set under an identity model-view.
    const GLfloat direction[4] = {-0.5f, 0.6f, 1.0f, 0.0f};
    const GLfloat white[4] = {1, 1, 1, 1};
    const GLfloat dim[4] = {0.2f, 0.2f, 0.2f, 1};
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, dim);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_DEPTH_TEST);
}

}  // namespace

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    buildTorus();
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
    glutInitWindowSize(width, height);
    glutCreateWindow("lit mesh");
    setUpView();
    glutDisplayFunc(display);
    glutMainLoop();
}

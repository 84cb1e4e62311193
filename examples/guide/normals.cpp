// normals.cpp: a sphere given by its positions alone, its normals worked out by the library,
// drawn smooth and lit.
#include <orvandel/core/glut.h>
#include <orvandel/math/vecmath.h>
#include <orvandel/mesh/mesh.h>

#include <cmath>
#include <cstdint>

const int slices = 24;
const int stacks = 12;
SmoothMesh sphere;  // about 800 KiB: static, never on the stack

// A unit sphere round the z axis, poles at z = 1 and z = -1; vertex (stack, slice) is at
// stack * slices + slice. Each band is cut into quads wound counter-clockwise from outside.
void buildSphere()
{
    const float pi = 3.14159265f;
    auto index = [](int stack, int slice) { return stack * slices + slice % slices; };
    sphere.vertexCount = (stacks + 1) * slices;
    for (int stack = 0; stack <= stacks; ++stack) {
        const float polar = pi * static_cast<float>(stack) / stacks;
        for (int slice = 0; slice < slices; ++slice) {
            const float around = 2 * pi * static_cast<float>(slice) / slices;
            sphere.vertices[index(stack, slice)] =
                makePoint(std::sin(polar) * std::cos(around), std::sin(polar) * std::sin(around),
                          std::cos(polar));
        }
    }
    sphere.faceCount = stacks * slices;
    for (int stack = 0; stack < stacks; ++stack)
        for (int slice = 0; slice < slices; ++slice) {
            Face& face = sphere.faces[stack * slices + slice];
            const int corners[4] = {index(stack, slice), index(stack + 1, slice),
                                    index(stack + 1, slice + 1), index(stack, slice + 1)};
            face.vertexCount = 4;
            for (int k = 0; k < 4; ++k)
                face.vertexIndices[k] = static_cast<std::int16_t>(corners[k]);
        }
    // No normal by hand: the faces' from their corners, the vertices' from the faces round them.
    computeFaceNormals(sphere);
    computeVertexNormals(sphere);
}

void display()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor3f(0.8f, 0.3f, 0.2f);
    drawSmoothMesh(sphere);  // drawSmoothMeshFlat(sphere) shows the face normals instead
    glutSwapBuffers();
}

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
    glutInitWindowSize(400, 400);
    glutCreateWindow("normals");
    glClearColor(1, 1, 1, 1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1.25, 1.25, -1.25, 1.25, -2, 2);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const GLfloat towardsLight[4] = {-1, 1, 2, 0};  // from the upper left, in front
    glLightfv(GL_LIGHT0, GL_POSITION, towardsLight);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_DEPTH_TEST);
    buildSphere();
    glutDisplayFunc(display);
    glutMainLoop();
}

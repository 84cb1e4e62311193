// lighting.cpp: a cube lit by one light, its hidden faces kept hidden by the depth buffer.
#include <orvandel/core/glut.h>
#include <orvandel/mesh/mesh.h>

#include <cstdint>

Mesh cube;  // about 672 KiB: static, never on the stack

void setFace(Face& face, int a, int b, int c, int d)
{
    face.vertexCount = 4;
    const int corners[4] = {a, b, c, d};
    for (int k = 0; k < 4; ++k) face.vertexIndices[k] = static_cast<std::int16_t>(corners[k]);
}

// A cube of side 1 round the origin, each face counter-clockwise seen from outside; the normals
// come from the positions.
void buildCube()
{
    cube.vertexCount = 8;
    for (int i = 0; i < 8; ++i)
        cube.vertices[i] = {(i & 1) != 0 ? 0.5f : -0.5f, (i & 2) != 0 ? 0.5f : -0.5f,
                            (i & 4) != 0 ? 0.5f : -0.5f};
    cube.faceCount = 6;
    setFace(cube.faces[0], 1, 3, 7, 5);  // +x
    setFace(cube.faces[1], 0, 4, 6, 2);  // -x
    setFace(cube.faces[2], 2, 6, 7, 3);  // +y
    setFace(cube.faces[3], 0, 1, 5, 4);  // -y
    setFace(cube.faces[4], 4, 5, 7, 6);  // +z
    setFace(cube.faces[5], 0, 2, 3, 1);  // -z
    computeFaceNormals(cube);
}

void display()
{
    // The depth buffer is cleared with the colours, every frame.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(30, 1, 0, 0);
    glRotatef(-40, 0, 1, 0);
    glColor3f(0.9f, 0.6f, 0.2f);  // with GL_COLOR_MATERIAL, the colour the light falls on
    drawMesh(cube);
    glutSwapBuffers();
}

void setUpLighting()
{
    // Set while the modelview matrix is the identity, so the light stays put as the cube turns;
    // w = 0 makes it a direction, towards the light: from the upper left, in front.
    const GLfloat towardsLight[4] = {-0.5f, 0.6f, 1.0f, 0.0f};
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glLightfv(GL_LIGHT0, GL_POSITION, towardsLight);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    glEnable(GL_COLOR_MATERIAL);  // glColor sets the material, as without lighting
    glEnable(GL_DEPTH_TEST);      // needs GLUT_DEPTH below
}

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
    glutInitWindowSize(400, 400);
    glutCreateWindow("lighting");
    glClearColor(1, 1, 1, 1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -2, 2);  // x and y from -1 to 1, depth from -2 to 2
    setUpLighting();
    buildCube();
    glutDisplayFunc(display);
    glutMainLoop();
}

// A cube and a sphere built in code as indexed meshes, lit, each drawn with face normals beside
// vertex normals.
//
//   meshes                       the cube above the sphere, face normals left, vertex normals
//                                right, in a 480 by 480 window
//   meshes drawMesh              one drawing operation alone, on the cube and the sphere side by
//   meshes drawSmoothMeshFlat    side, in a 320 by 160 window
//   meshes drawSmoothMesh
//   meshes --list                the names of those operations, one a line
#include "math/vecmath.h"
#include "mesh/mesh.h"

#include "core/glut.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

const float pi = 3.14159265f;
const int slices = 24;
const int stacks = 12;

// The records are far too large for the stack; they live here for the whole run.
SmoothMesh cube;
SmoothMesh sphere;
Mesh flatCube;
Mesh flatSphere;

void setFace(Face& face, int a, int b, int c, int d, Vector normal)
{
    face.vertexCount = 4;
    face.vertexIndices[0] = static_cast<std::int16_t>(a);
    face.vertexIndices[1] = static_cast<std::int16_t>(b);
    face.vertexIndices[2] = static_cast<std::int16_t>(c);
    face.vertexIndices[3] = static_cast<std::int16_t>(d);
    face.normal = normal;
}

// A cube of side 2 round the origin; each corner's vertex normal points away from the centre.
void buildCube(SmoothMesh& mesh)
{
    mesh.vertexCount = 8;
    for (int i = 0; i < 8; ++i) {
        const float x = (i & 1) != 0 ? 1.0f : -1.0f;
        const float y = (i & 2) != 0 ? 1.0f : -1.0f;
        const float z = (i & 4) != 0 ? 1.0f : -1.0f;
        mesh.vertices[i] = makePoint(x, y, z);
        mesh.vertexNormals[i] = normalize(makeVector(x, y, z));
    }
    // Corners counter-clockwise seen from outside.
    mesh.faceCount = 6;
    setFace(mesh.faces[0], 1, 3, 7, 5, makeVector(1, 0, 0));
    setFace(mesh.faces[1], 0, 4, 6, 2, makeVector(-1, 0, 0));
    setFace(mesh.faces[2], 2, 6, 7, 3, makeVector(0, 1, 0));
    setFace(mesh.faces[3], 0, 1, 5, 4, makeVector(0, -1, 0));
    setFace(mesh.faces[4], 4, 5, 7, 6, makeVector(0, 0, 1));
    setFace(mesh.faces[5], 0, 2, 3, 1, makeVector(0, 0, -1));
}

// A unit sphere of stacks bands and slices sectors; the face normal points through the face's
// middle, the vertex normal through the vertex.
void buildSphere(SmoothMesh& mesh)
{
    auto index = [](int stack, int slice) { return stack * slices + slice % slices; };
    mesh.vertexCount = (stacks + 1) * slices;
    for (int stack = 0; stack <= stacks; ++stack) {
        const float polar = pi * static_cast<float>(stack) / stacks;
        for (int slice = 0; slice < slices; ++slice) {
            const float around = 2 * pi * static_cast<float>(slice) / slices;
            const Point p = makePoint(std::sin(polar) * std::sin(around), std::cos(polar),
                                      std::sin(polar) * std::cos(around));
            mesh.vertices[index(stack, slice)] = p;
            mesh.vertexNormals[index(stack, slice)] = makeVector(p.x, p.y, p.z);
        }
    }
    mesh.faceCount = stacks * slices;
    for (int stack = 0; stack < stacks; ++stack) {
        const float polar = pi * (static_cast<float>(stack) + 0.5f) / stacks;
        for (int slice = 0; slice < slices; ++slice) {
            const float around = 2 * pi * (static_cast<float>(slice) + 0.5f) / slices;
            const Vector middle = makeVector(std::sin(polar) * std::sin(around), std::cos(polar),
                                             std::sin(polar) * std::cos(around));
            setFace(mesh.faces[stack * slices + slice], index(stack, slice),
                    index(stack + 1, slice), index(stack + 1, slice + 1), index(stack, slice + 1),
                    middle);
        }
    }
}

// The same vertices and faces in a record with face normals only.
void copyFlat(const SmoothMesh& from, Mesh& to)
{
    to.vertexCount = from.vertexCount;
    for (int i = 0; i < from.vertexCount; ++i) to.vertices[i] = from.vertices[i];
    to.faceCount = from.faceCount;
    for (int i = 0; i < from.faceCount; ++i) to.faces[i] = from.faces[i];
}

// Which drawing operation is shown alone, or 0 for the two-by-two overview.
enum Operation { overview, plain, flat, smooth };
Operation shown = overview;

// Draws one mesh centred at (x, y) in window units, turned so that three sides show.
void place(float x, float y, float size, float turn)
{
    glLoadIdentity();
    glTranslatef(x, y, 0);
    glRotatef(25, 1, 0, 0);
    glRotatef(turn, 0, 1, 0);
    glScalef(size, size, size);
}

void drawCube(Operation operation)
{
    glColor3f(0.35f, 0.55f, 0.9f);
    if (operation == plain) drawMesh(flatCube);
    if (operation == flat) drawSmoothMeshFlat(cube);
    if (operation == smooth) drawSmoothMesh(cube);
}

void drawSphere(Operation operation)
{
    glColor3f(0.95f, 0.6f, 0.25f);
    if (operation == plain) drawMesh(flatSphere);
    if (operation == flat) drawSmoothMeshFlat(sphere);
    if (operation == smooth) drawSmoothMesh(sphere);
}

void display()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    if (shown == overview) {
        place(120, 360, 70, -35);
        drawCube(flat);
        place(360, 360, 70, -35);
        drawCube(smooth);
        place(120, 120, 95, 0);
        drawSphere(flat);
        place(360, 120, 95, 0);
        drawSphere(smooth);
    } else {
        place(80, 80, 40, -35);
        drawCube(shown);
        place(240, 80, 62, 0);
        drawSphere(shown);
    }
    glutSwapBuffers();
}

void setUpLighting()
{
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
    glEnable(GL_NORMALIZE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
}

const char* const operationNames[] = {"drawMesh", "drawSmoothMeshFlat", "drawSmoothMesh"};
const Operation operations[] = {plain, flat, smooth};

}  // namespace

int main(int argc, char** argv)
{
    // Asked before glutInit, which needs a display.
    if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const char* name : operationNames) std::printf("%s\n", name);
        return 0;
    }
    glutInit(&argc, argv);
    if (argc > 1) {
        for (int i = 0; i < 3; ++i)
            if (std::strcmp(argv[1], operationNames[i]) == 0) shown = operations[i];
        if (shown == overview) {
            std::fprintf(stderr, "meshes: shows drawMesh, drawSmoothMeshFlat or drawSmoothMesh\n");
            return 2;
        }
    }
    buildCube(cube);
    buildSphere(sphere);
    copyFlat(cube, flatCube);
    copyFlat(sphere, flatSphere);

    const int width = shown == overview ? 480 : 320;
    const int height = shown == overview ? 480 : 160;
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
    glutInitWindowPosition(100, 100);
    glutInitWindowSize(width, height);
    glutCreateWindow(shown == overview ? "Meshes" : argv[1]);
    glClearColor(1, 1, 1, 1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, 0, height, -200, 200);
    setUpLighting();
    glutDisplayFunc(display);
    glutMainLoop();
    return 0;
}

// A user's drawing against the library: it draws one frame with the drawing, mesh and scene
// libraries, reads its own back buffer and exits 0 when the shapes are where it drew them and the
// model loader, linked in as well, names a missing file. It includes the headers both ways, under
// the project's name and by folder alone.
#include <orvandel/core/glut.h>
#include <orvandel/draw/draw.h>
#include <orvandel/mesh/mesh.h>

#include "math/vecmath.h"
#include "model/model.h"
#include "scene/scene.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Each channel of an 8-bit buffer is within one step of the drawn value. (Not "near": the
// Windows headers behind gl.h make that an empty macro.)
bool nearly(const float* rgb, Color c)
{
    const float tolerance = 1.5f / 255;
    return std::fabs(rgb[0] - c.r) <= tolerance && std::fabs(rgb[1] - c.g) <= tolerance &&
           std::fabs(rgb[2] - c.b) <= tolerance;
}

bool probe(const char* what, int x, int y, Color expected)
{
    float rgb[3] = {0, 0, 0};
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGB, GL_FLOAT, rgb);
    if (nearly(rgb, expected)) return true;
    std::fprintf(stderr, "%s: pixel (%d, %d) is (%.3f, %.3f, %.3f), drawn as (%.3f, %.3f, %.3f)\n",
                 what, x, y, rgb[0], rgb[1], rgb[2], expected.r, expected.g, expected.b);
    return false;
}

void display()
{
    const Color red = makeColor(1, 0, 0);
    const Color blue = makeColor(0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    // Left half: a filled rectangle, 40 units round (-100, 0).
    fillRectangle(-140, 40, -60, -40, red);

    // Right half: a one-face mesh, a square 40 units round (100, 0).
    auto mesh = std::make_unique<Mesh>();
    mesh->vertexCount = 4;
    mesh->vertices[0] = makePoint(60, -40, 0);
    mesh->vertices[1] = makePoint(140, -40, 0);
    mesh->vertices[2] = makePoint(140, 40, 0);
    mesh->vertices[3] = makePoint(60, 40, 0);
    mesh->faceCount = 1;
    mesh->faces[0].vertexCount = 4;
    for (int k = 0; k < 4; ++k) mesh->faces[0].vertexIndices[k] = static_cast<std::int16_t>(k);
    mesh->faces[0].normal = cross(makeVector(1, 0, 0), makeVector(0, 1, 0));
    setColor(blue);
    drawMesh(*mesh);

    // Top: the scene's letter X, linked in and drawn; nothing is probed there.
    drawLetterX(-5, 150, 0);

    // The loader reads no file here; its message for a missing one shows it linked and working.
    const LoadResult missing = loadMesh("no_such_model.obj", *mesh);
    const bool loaded =
        !missing.ok && missing.message.find("no_such_model.obj") != std::string::npos;
    if (!loaded)
        std::fprintf(stderr, "loadMesh of a missing file: \"%s\"\n", missing.message.c_str());

    // Window pixel (x, y) has its centre at world (x + 0.5 - 160, y + 0.5 - 120).
    const bool ok = probe("fillRectangle", 60, 120, red) && probe("drawMesh", 260, 120, blue) &&
                    probe("background", 160, 120, makeColor(1, 1, 1)) && loaded;
    std::puts(ok ? "my_drawing: drawn as expected" : "my_drawing: drawn wrongly");
    std::exit(ok ? 0 : 1);
}

}  // namespace

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutInitWindowSize(320, 240);
    glutCreateWindow("my drawing");
    glClearColor(1, 1, 1, 1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-160, 160, -120, 120, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glutDisplayFunc(display);
    glutMainLoop();
    return 1;
}

// A model from a file, lit, with face normals (left) beside vertex normals (right). A left drag
// turns it, 0.003 radians a pixel up to 0.45 pi either way as in the viewer; releasing the
// button keeps the turn. A model beyond the mesh records is simplified to fit, and said so.
//
//   model_viewer FILE      an .obj, .stl or .off file
//   model_viewer           examples/models/teapot.obj (built into the web page)
#include "mesh/mesh.h"
#include "model/model.h"

#include "core/glut.h"

#include <cstdio>

namespace {

const int viewSize = 320;
const float dragSensitivity = 0.003f;
const float turnLimit = 0.45f * 3.14159265f;
const float degreesPerRadian = 57.2957795f;

// Far too large for the stack; here for the whole run.
SmoothMesh model;

// The turn: committed when the button goes up, live while it is held.
float baseAzimuth = 0.6f, baseElevation = 0.35f;
float azimuth = baseAzimuth, elevation = baseElevation;
int pressX = 0, pressY = 0;

float limited(float angle)
{
    if (angle > turnLimit) return turnLimit;
    if (angle < -turnLimit) return -turnLimit;
    return angle;
}

void placeView(int left)
{
    glViewport(left, 0, viewSize, viewSize);
    glLoadIdentity();
    glRotatef(elevation * degreesPerRadian, 1, 0, 0);
    glRotatef(azimuth * degreesPerRadian, 0, 1, 0);
}

void display()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glColor3f(0.85f, 0.6f, 0.3f);
    placeView(0);
    drawSmoothMeshFlat(model);
    placeView(viewSize);
    drawSmoothMesh(model);
    glutSwapBuffers();
}

void onMouse(int button, int state, int x, int y)
{
    if (button != GLUT_LEFT_BUTTON) return;
    if (state == GLUT_DOWN) {
        pressX = x;
        pressY = y;
    } else {
        baseAzimuth = azimuth;
        baseElevation = elevation;
    }
}

void onMotion(int x, int y)
{
    azimuth = limited(baseAzimuth + static_cast<float>(x - pressX) * dragSensitivity);
    elevation = limited(baseElevation + static_cast<float>(y - pressY) * dragSensitivity);
    glutPostRedisplay();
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
    // No culling: through a model's openings its inside shows, unlit.
    glEnable(GL_DEPTH_TEST);
}

}  // namespace

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    if (argc > 2) {
        std::fprintf(stderr, "usage: model_viewer [FILE]\n");
        return 2;
    }
    const char* path = argc == 2 ? argv[1] : "examples/models/teapot.obj";
    // Said before the window opens, so that a load that takes long is not taken for a window that
    // does not come; on stdout (a web page's log), as it is no error.
    std::printf("model_viewer: loading %s\n", path);
    std::fflush(stdout);
    const LoadResult loaded = loadSmoothMesh(path, model, OverCapacity::simplify);
    if (!loaded.ok) {
        std::fprintf(stderr, "model_viewer: %s\n", loaded.message.c_str());
        return 1;
    }
    if (loaded.simplified)
        std::printf("model_viewer: %s simplified from %d faces to %d to fit a mesh\n", path,
                    loaded.facesBefore, loaded.facesAfter);
    std::fflush(stdout);
    // Turned any way, the model stays inside the view of side 2.
    fitMesh(model, 1.5f);

    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
    glutInitWindowPosition(100, 100);
    glutInitWindowSize(2 * viewSize, viewSize);
    glutCreateWindow("Model viewer");
    glClearColor(1, 1, 1, 1);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -2, 2);
    setUpLighting();
    glutDisplayFunc(display);
    glutMouseFunc(onMouse);
    glutMotionFunc(onMotion);
    glutMainLoop();
    return 0;
}

// A frame that a vector file gets wrong without a depth sort: a lit cube, depth-tested, whose
// faces are drawn front ones first, so that the hidden faces come last. Around it, what is drawn
// with the depth test off: a grey floor before the cube (under it in the window), and after it a
// badge on its corner nearest the eye and a bar over its far corner (over it). Labelled in bitmap
// text: "cube" character by character at a point in front of the cube, and two lines of the 9x15
// font with glutBitmapString on the bar. Drawn once, in a 240x240 window. It prints where the
// labels start, in window coordinates, "label cube 101.5 40" (x from the left, y from the bottom).
//   --left-out   adds what a vector file cannot hold: a textured square, a pixel rectangle and
//                a stippled line
//   --hook       adds a label as a text module of the drawing's own would: through the vector
//                recorder's text hook, when it is there and GL is in feedback mode, printed as
//                "label hook X Y"
#include <GL/freeglut.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstring>

namespace {

bool leftOut = false, hook = false;

void printRasterPosition(const char* name)
{
    static int printed = 0;
    if (printed >= 2 + (hook ? 1 : 0)) return;
    ++printed;
    GLfloat position[4];
    glGetFloatv(GL_CURRENT_RASTER_POSITION, position);
    std::printf("label %s %g %g\n", name, position[0], position[1]);
    std::fflush(stdout);
}

// A face of the cube of side 1 round the origin, by the corners' bits (x 1, y 2, z 4), with its
// normal.
void face(int a, int b, int c, int d, float nx, float ny, float nz)
{
    const int corners[4] = {a, b, c, d};
    glNormal3f(nx, ny, nz);
    for (const int i : corners)
        glVertex3f((i & 1) != 0 ? 0.5f : -0.5f, (i & 2) != 0 ? 0.5f : -0.5f,
                   (i & 4) != 0 ? 0.5f : -0.5f);
}

void drawCube()
{
    glBegin(GL_QUADS);
    // Seen from the eye: +z, +x, +y; then the hidden ones, each its own colour.
    glColor3f(0.9f, 0.6f, 0.2f);
    face(4, 5, 7, 6, 0, 0, 1);
    glColor3f(0.2f, 0.6f, 0.9f);
    face(1, 3, 7, 5, 1, 0, 0);
    glColor3f(0.3f, 0.8f, 0.3f);
    face(2, 6, 7, 3, 0, 1, 0);
    glColor3f(0.8f, 0.1f, 0.1f);
    face(0, 2, 3, 1, 0, 0, -1);
    face(0, 4, 6, 2, -1, 0, 0);
    face(0, 1, 5, 4, 0, -1, 0);
    glEnd();
}

void drawLeftOut()
{
    static const GLubyte texels[4 * 4] = {255, 0, 0,   255, 0,   255, 0, 255,
                                          0,   0, 255, 255, 255, 255, 0, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glEnable(GL_TEXTURE_2D);
    glColor3f(1, 1, 1);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0), glVertex2f(-0.95f, -0.95f);
    glTexCoord2f(1, 0), glVertex2f(-0.75f, -0.95f);
    glTexCoord2f(1, 1), glVertex2f(-0.75f, -0.75f);
    glTexCoord2f(0, 1), glVertex2f(-0.95f, -0.75f);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    static const GLubyte pixels[8 * 8 * 3] = {};
    glRasterPos2f(0.7f, -0.95f);
    glDrawPixels(8, 8, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, 0x0F0F);
    glBegin(GL_LINES);
    glVertex2f(-0.9f, -0.6f);
    glVertex2f(0.9f, -0.6f);
    glEnd();
    glDisable(GL_LINE_STIPPLE);
}

void drawThroughHook()
{
    using VectorText = void (*)(const char*, const char*, int, const float*);
    static const auto text =
        reinterpret_cast<VectorText>(dlsym(RTLD_DEFAULT, "orvandelVectorText"));
    GLint mode = GL_RENDER;
    glGetIntegerv(GL_RENDER_MODE, &mode);
    if (text == nullptr || mode != GL_FEEDBACK) return;
    glRasterPos2f(-0.95f, 0.35f);
    printRasterPosition("hook");
    const float rgba[4] = {0.5f, 0, 0.25f, 1};
    text("hooked, caf\xC3\xA9 \xE2\x82\xAC", "DejaVu Sans Mono", 20, rgba);
}

void display()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Flat 2D first and last, with the depth test off.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(0.6f, 0.6f, 0.6f);
    glRectf(-1, -1, 1, -0.3f);

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glMatrixMode(GL_PROJECTION);
    glOrtho(-1, 1, -1, 1, -2, 2);
    glMatrixMode(GL_MODELVIEW);
    glRotatef(30, 1, 0, 0);
    glRotatef(-40, 0, 1, 0);
    drawCube();
    glDisable(GL_LIGHTING);
    glColor3f(0, 0, 0);
    glRasterPos3f(-0.3f, -0.75f, 0.9f);
    printRasterPosition("cube");
    for (const char* c = "cube"; *c != '\0'; ++c) glutBitmapCharacter(GLUT_BITMAP_HELVETICA_18, *c);

    glDisable(GL_DEPTH_TEST);
    glLoadIdentity();
    glColor3f(0.9f, 0.3f, 0.9f);
    glRectf(0.02f, 0.03f, 0.12f, 0.13f);  // over the corner nearest the eye
    glColor3f(1, 1, 0.8f);
    glRectf(0.1f, 0.55f, 1, 1);
    glColor3f(0.1f, 0.1f, 0.5f);
    glRasterPos2f(0.15f, 0.85f);
    printRasterPosition("bar");
    glutBitmapString(GLUT_BITMAP_9_BY_15,
                     reinterpret_cast<const unsigned char*>("a<b & (c)\nline two"));
    if (leftOut) drawLeftOut();
    if (hook) drawThroughHook();
    glutSwapBuffers();
}

}  // namespace

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    leftOut = argc > 1 && std::strcmp(argv[1], "--left-out") == 0;
    hook = argc > 1 && std::strcmp(argv[1], "--hook") == 0;
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB | GLUT_DEPTH);
    glutInitWindowSize(240, 240);
    glutCreateWindow("labelled solid");
    glClearColor(1, 1, 1, 1);
    const GLfloat towardsLight[4] = {-0.5f, 0.6f, 1.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, towardsLight);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glutDisplayFunc(display);
    glutMainLoop();
}

// A drawing that says which frame it is: frame n is cleared to red n / 255 (n counted from 1,
// modulo 256), green 0.5, blue 1, so that a recording shows whether a
// frame is missing, doubled or out of order. Drawn every 10 ms by a timer, in a 200x150 window.
//   --exit-after N    ends the program after frame N
//   --abort-after N   crashes it after frame N
//   --resize-at N     makes the window 100x75 at frame N
#include <GL/glut.h>

#include <cstdlib>
#include <cstring>

namespace {

int frame = 0;
int exitAfter = 0, abortAfter = 0, resizeAt = 0;

void display()
{
    ++frame;
    glClearColor(static_cast<float>(frame % 256) / 255.0f, 0.5f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glutSwapBuffers();
    if (frame == resizeAt) glutReshapeWindow(100, 75);
    if (frame == exitAfter) std::exit(0);
    if (frame == abortAfter) std::abort();
}

void tick(int)
{
    display();
    glutTimerFunc(10, tick, 0);
}

}  // namespace

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    for (int i = 1; i + 1 < argc; i += 2) {
        const int n = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "--exit-after") == 0) exitAfter = n;
        if (std::strcmp(argv[i], "--abort-after") == 0) abortAfter = n;
        if (std::strcmp(argv[i], "--resize-at") == 0) resizeAt = n;
    }
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutInitWindowSize(200, 150);
    glutCreateWindow("counting");
    glutDisplayFunc(display);
    glutTimerFunc(10, tick, 0);
    glutMainLoop();
}

// A drawing that shows the time it reads: a white bar 8 pixels wide on black, its left edge at
// one pixel for every 4 ms since the first frame (wrapping at the window's width), so that a
// recording shows how far the program's clock moved between two frames. One of three paces:
//   --timer MS     a timer re-armed in its tick before it asks for a redisplay; the time from
//                  glutGet(GLUT_ELAPSED_TIME)
//   --idle         an idle function that asks for a redisplay; the time from
//                  std::chrono::steady_clock
//   --usleep US    an idle function that sleeps US microseconds, then asks for a redisplay; the
//                  time from gettimeofday
//   --spin MS      each frame, after reading the time, busy-waits MS ms on steady_clock
//   --size W H     the window's size (200x40)
#include <GL/glut.h>
#include <sys/time.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

namespace {

enum class Pace { timer, idle, usleep };

Pace pace = Pace::timer;
int interval = 20;  // ms for --timer, us for --usleep
int width = 200, height = 40;
int spinMs = 0;
double startMs = -1;

double nowMs()
{
    switch (pace) {
    case Pace::timer: return glutGet(GLUT_ELAPSED_TIME);
    case Pace::idle:
        return std::chrono::duration<double, std::milli>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    case Pace::usleep: break;
    }
    timeval t{};
    gettimeofday(&t, nullptr);
    return t.tv_sec * 1e3 + t.tv_usec / 1e3;
}

void display()
{
    const double now = nowMs();
    if (startMs < 0) startMs = now;
    const int x = static_cast<int>((now - startMs) / 4) % (width - 8);
    const auto spinStart = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() - spinStart < std::chrono::milliseconds(spinMs)) {
    }
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, width, 0, height, -1, 1);
    glColor3f(1, 1, 1);
    glRecti(x, 0, x + 8, height);
    glutSwapBuffers();
}

void reshape(int w, int h)
{
    width = w;
    height = h;
    glViewport(0, 0, w, h);
}

void tick(int)
{
    glutTimerFunc(static_cast<unsigned>(interval), tick, 0);
    glutPostRedisplay();
}

void idle() { glutPostRedisplay(); }

void sleepThenRedisplay()
{
    usleep(static_cast<useconds_t>(interval));
    glutPostRedisplay();
}

}  // namespace

int main(int argc, char** argv)
{
    glutInit(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--timer") == 0 && i + 1 < argc) {
            pace = Pace::timer;
            interval = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--idle") == 0) {
            pace = Pace::idle;
        } else if (std::strcmp(argv[i], "--usleep") == 0 && i + 1 < argc) {
            pace = Pace::usleep;
            interval = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--spin") == 0 && i + 1 < argc) {
            spinMs = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--size") == 0 && i + 2 < argc) {
            width = std::atoi(argv[++i]);
            height = std::atoi(argv[++i]);
        }
    }
    glutInitDisplayMode(GLUT_DOUBLE | GLUT_RGB);
    glutInitWindowSize(width, height);
    glutCreateWindow("clocked");
    glutDisplayFunc(display);
    glutReshapeFunc(reshape);
    if (pace == Pace::timer) glutTimerFunc(static_cast<unsigned>(interval), tick, 0);
    if (pace == Pace::idle) glutIdleFunc(idle);
    if (pace == Pace::usleep) glutIdleFunc(sleepThenRedisplay);
    glutMainLoop();
}

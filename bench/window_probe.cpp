// The live bench's eye on the window: waits for a window of the given title, other than the old
// one, to show the given colour at its corner, and prints the monotonic clock's time of seeing it
// (nanoseconds, the clock Python's time.monotonic_ns reads). It asks the X server directly, a
// millisecond apart, so that what it adds to a save is that millisecond, not the start-up of
// xwininfo, import and convert on every look.
//
// window_probe TITLE OLD_WINDOW R G B   (DISPLAY from the environment; R G B as 0 to 255)
// Prints "ready" once connected, then "<window> <ns>" when seen; exits 1 after 120 s unseen.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// A window that goes away between the listing and the look is no fault of the probe's.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

bool near(unsigned long pixel, const int rgb[3])
{
    const int got[3] = {static_cast<int>((pixel >> 16) & 0xff),
                        static_cast<int>((pixel >> 8) & 0xff), static_cast<int>(pixel & 0xff)};
    for (int i = 0; i < 3; ++i)
        if (std::abs(got[i] - rgb[i]) > 2) return false;
    return true;
}

bool titled(Display* display, Window window, const char* title)
{
    char* name = nullptr;
    if (!XFetchName(display, window, &name) || !name) return false;
    const bool same = std::strcmp(name, title) == 0;
    XFree(name);
    return same;
}

bool shows(Display* display, Window window, const int rgb[3])
{
    XImage* image = XGetImage(display, window, 2, 2, 1, 1, AllPlanes, ZPixmap);
    if (!image) return false;
    const bool seen = near(XGetPixel(image, 0, 0), rgb);
    XDestroyImage(image);
    return seen;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: window_probe TITLE OLD_WINDOW R G B\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "window_probe: no display\n");
        return 2;
    }
    XSetErrorHandler(ignoreErrors);
    const char* title = argv[1];
    const Window old = std::strtoul(argv[2], nullptr, 0);
    const int rgb[3] = {std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5])};
    std::printf("ready\n");
    std::fflush(stdout);
    const long long deadline = monotonicNs() + 120LL * 1000000000LL;
    const timespec pause{0, 1000000};
    while (monotonicNs() < deadline) {
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count; ++i) {
                if (children[i] == old || !titled(display, children[i], title)) continue;
                if (shows(display, children[i], rgb)) {
                    const long long seen = monotonicNs();
                    std::printf("0x%lx %lld\n", children[i], seen);
                    return 0;
                }
            }
            if (children) XFree(children);
        }
        nanosleep(&pause, nullptr);
    }
    return 1;
}

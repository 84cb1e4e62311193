/*
 * Starts the viewer as a child process on the test's X server, finds its top-level window and
 * keeps one ViewerSession holding the child's pid, the test's own Xlib connection, the window and
 * a Damage object on it. startViewer must come first: it ends any earlier session, opens the
 * connection, forks and execs, then polls until a shown window appears. countFrames drains the
 * connection's events and counts Damage reports, and waitForFrames and settle are built on it.
 * Input goes in through XTest with a sync after each event, and stopViewer kills and reaps the
 * child, waits for its window to go and resets the session.
 */
#include "e2e/viewer_session.h"

#include "support/environment.h"
#include "support/png_image.h"
#include "support/x_image.h"

#include <X11/extensions/XTest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// A window that vanishes with a crashed viewer must fail a check, not end the test process
// through Xlib's default handler.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The first child of the root that shows on the screen, or 0.
Window findTopWindow(Display* display)
{
    Window root, parent, found = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return 0;
    // The loop stops at the first child that shows on the screen.
    for (unsigned i = 0; i < count && found == 0; ++i) {
        XWindowAttributes a;
        if (XGetWindowAttributes(display, children[i], &a) && isShownOnScreen(a))
            found = children[i];
    }
    // XQueryTree allocates the child list, which can be null when the root has no children.
    if (children) XFree(children);
    return found;
}

// The viewer under test, after its launcher where the test names one.
std::vector<std::string> viewerCommand()
{
    const std::string viewer = requiredEnvironment("ORVANDEL_VIEWER", "the viewer program");
    const std::string launcher = environmentValue("ORVANDEL_LAUNCHER");
    // With an empty launcher value the viewer runs directly; otherwise the launcher runs and gets
    // the viewer's path as its first argument.
    if (launcher.empty()) return {viewer};
    return {launcher, viewer};
}

}  // namespace

std::string startViewer(ViewerSession& session, int timeoutMs, std::vector<std::string> command)
{
    if (command.empty()) command = viewerCommand();
    // The program is named by its file name alone in its own argv, as a shell names it.
    std::string name = std::filesystem::path(command[0]).filename().string();
    // argv points into name and into command, the by-value parameter, so both must stay alive
    // until execv.
    std::vector<char*> argv{name.data()};
    for (std::size_t i = 1; i < command.size(); ++i) argv.push_back(command[i].data());
    argv.push_back(nullptr);

    // Ending any earlier session first lets one session be started again with another command; it
    // closes the old connection and clears the old window and frame count.
    stopViewer(session);
    XSetErrorHandler(ignoreXError);
    session.display = XOpenDisplay(nullptr);
    if (!session.display) return "cannot connect to the private X server";
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(session.display, &eventBase, &errorBase, &major, &minor))
        return "the X server has no XTest extension";
    if (!XDamageQueryExtension(session.display, &session.damageEventBase, &errorBase))
        return "the X server has no Damage extension";

    // Taken before fork, so the child can tell whether its parent died before PR_SET_PDEATHSIG
    // took effect.
    const pid_t parent = getpid();
    session.command.clear();
    // Joins the words with single spaces, e.g. {"launcher", "viewer"} becomes "launcher viewer".
    for (const std::string& word : command)
        session.command += (session.command.empty() ? "" : " ") + word;
    session.pid = fork();
    if (session.pid < 0) return "cannot fork for the viewer";
    if (session.pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // If the parent already exited between fork and prctl, the death signal can never come, so
        // the child quits instead of outliving the test.
        if (getppid() != parent) _exit(1);
        // execv takes command[0] as a path and does not search PATH, while argv[0] holds only the
        // file name.
        execv(command[0].c_str(), argv.data());
        // viewerEnded reports exit status 127 as a viewer that could not be run; _exit skips the
        // parent's atexit handlers and stdio buffers copied into the child.
        _exit(127);
    }

    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (session.window == 0) {
        const std::string ended = viewerEnded(session);
        // A viewer that ends first is reported by how it ended, not as a timeout.
        if (!ended.empty()) return ended + " before its window showed";
        if (Clock::now() >= deadline)
            return "no viewable window within " + std::to_string(timeoutMs) + " ms";
        session.window = findTopWindow(session.display);
        if (session.window == 0) sleepMs(5);
    }
    // XDamageReportNonEmpty sends one report when the damaged region goes from empty to non-empty;
    // countFrames empties it again after each report.
    session.damage = XDamageCreate(session.display, session.window, XDamageReportNonEmpty);
    // The round trip makes the server create the Damage object before this returns, so frames
    // drawn after the return are reported.
    XSync(session.display, False);
    return "";
}

void stopViewer(ViewerSession& session)
{
    // pid is -1 once reaped, so a viewer already reaped by viewerEnded or pauseViewer is not
    // signalled again.
    if (session.pid > 0) {
        kill(session.pid, SIGKILL);
        int status = 0;
        // SIGKILL also ends a process stopped by pauseViewer.
        waitpid(session.pid, &status, 0);
    }
    // The window outlives the process until the server has seen its connection close; a viewer
    // started next must not find it.
    const auto deadline = Clock::now() + std::chrono::seconds(5);
    XWindowAttributes a;
    // XGetWindowAttributes fails once the window is gone; ignoreXError keeps that failure from
    // ending the test process.
    while (session.display && session.window != 0 && Clock::now() < deadline &&
           XGetWindowAttributes(session.display, session.window, &a))
        sleepMs(5);
    if (session.display) XCloseDisplay(session.display);
    session = ViewerSession{};
}

std::string viewerEnded(ViewerSession& session)
{
    if (session.pid <= 0) return "the viewer is not running";
    int status = 0;
    // Anything but the pid, such as 0 while the child still runs, counts as still running.
    if (waitpid(session.pid, &status, WNOHANG) != session.pid) return "";
    // Reaped: the pid must not be waited on or killed again.
    session.pid = -1;
    if (WIFEXITED(status)) {
        // Any exit with status 127 gives this message, as the child does when execv fails.
        if (WEXITSTATUS(status) == 127)
            return "the viewer could not be run (" + session.command + ")";
        return "the viewer exited with status " + std::to_string(WEXITSTATUS(status));
    }
    return "the viewer was killed by signal " + std::to_string(WTERMSIG(status));
}

void pauseViewer(ViewerSession& session)
{
    if (session.pid <= 0 || session.paused) return;
    kill(session.pid, SIGSTOP);
    int status = 0;
    // WUNTRACED makes waitpid also return when the child stops; the loop ends once it reports a
    // stop, or when waitpid fails.
    while (waitpid(session.pid, &status, WUNTRACED) == session.pid && !WIFSTOPPED(status)) {
        // The child ended instead of stopping, and this waitpid has reaped it.
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            session.pid = -1;
            return;
        }
    }
    session.paused = true;
}

void resumeViewer(ViewerSession& session)
{
    if (session.pid <= 0 || !session.paused) return;
    kill(session.pid, SIGCONT);
    session.paused = false;
}

long residentKiB(const ViewerSession& session)
{
    // With pid -1 the path names no process, the open fails and the result is -1.
    std::ifstream status("/proc/" + std::to_string(session.pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kib = -1;
            status >> kib;
            return kib;
        }
        // Skips the rest of the line, so each read starts at the next key; a line "VmRSS:  12345
        // kB" gives 12345.
        std::getline(status, key);
    }
    return -1;
}

long countFrames(ViewerSession& session)
{
    // Without a connection, as after stopViewer, the stored count is returned unchanged.
    if (!session.display) return session.frames;
    // The round trip brings in every event the server has sent so far before counting.
    XSync(session.display, False);
    while (XPending(session.display)) {
        XEvent event;
        XNextEvent(session.display, &event);
        // Other events on the connection are dropped.
        if (event.type != session.damageEventBase + XDamageNotify) continue;
        ++session.frames;
        // Re-arms the report for the next swap.
        XDamageSubtract(session.display, session.damage, None, None);
    }
    // Sends the queued subtract requests.
    XFlush(session.display);
    return session.frames;
}

bool waitForFrames(ViewerSession& session, long count, int timeoutMs)
{
    // Counts from the reports already in: 40 seen and count 3 gives a target of 43.
    const long target = countFrames(session) + count;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (countFrames(session) < target) {
        // A viewer reaped by viewerEnded or pauseViewer ends the wait early; one that died
        // unreaped ends it only at the deadline.
        if (Clock::now() >= deadline || session.pid <= 0) return false;
        sleepMs(2);
    }
    return true;
}

::testing::AssertionResult settle(ViewerSession& session)
{
    // Uses the default 30 s timeout, which the message quotes.
    if (waitForFrames(session, 3)) return ::testing::AssertionSuccess();
    // Reaps a dead viewer, so the failure says how it ended.
    const std::string ended = viewerEnded(session);
    return ::testing::AssertionFailure()
           << "no new frames within 30 s"
           << (ended.empty() ? " (the viewer still runs)" : "; " + ended);
}

void windowSize(ViewerSession& session, int* width, int* height)
{
    XWindowAttributes a;
    // A failed read, as for a window gone with a crashed viewer, gives 0 by 0.
    if (!session.display || !XGetWindowAttributes(session.display, session.window, &a)) {
        *width = *height = 0;
        return;
    }
    *width = a.width;
    *height = a.height;
}

PixelImage screenshot(ViewerSession& session)
{
    int width = 0, height = 0;
    windowSize(session, &width, &height);
    // windowSize sets width and height together, so a 0 width means the window could not be read.
    if (width == 0) return PixelImage{{0, 0, 0, 0}, {}};
    return readXWindow(session.display, session.window, {0, 0, width, height});
}

void resizeWindow(ViewerSession& session, int width, int height)
{
    XResizeWindow(session.display, session.window, static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
    XSync(session.display, False);
}

void movePointer(ViewerSession& session, int x, int y)
{
    int rootX = 0, rootY = 0;
    Window child;
    // XTest motion takes root coordinates, so the window pixel is translated first; points outside
    // the window translate the same way.
    XTranslateCoordinates(session.display, session.window, DefaultRootWindow(session.display), x, y,
                          &rootX, &rootY, &child);
    // Screen -1 means the pointer's current screen.
    XTestFakeMotionEvent(session.display, -1, rootX, rootY, CurrentTime);
    // The sync makes the server take the fake event before the call returns, so later events and
    // screenshots come after it.
    XSync(session.display, False);
}

void pressButton(ViewerSession& session, unsigned button)
{
    XTestFakeButtonEvent(session.display, button, True, CurrentTime);
    XSync(session.display, False);
}

void releaseButton(ViewerSession& session, unsigned button)
{
    XTestFakeButtonEvent(session.display, button, False, CurrentTime);
    XSync(session.display, False);
}

void pressKey(ViewerSession& session, unsigned long keysym)
{
    const KeyCode code = XKeysymToKeycode(session.display, keysym);
    // A keysym with no key in the current keymap is skipped without any message.
    if (code == 0) return;
    XTestFakeKeyEvent(session.display, code, True, CurrentTime);
    XSync(session.display, False);
}

void releaseKey(ViewerSession& session, unsigned long keysym)
{
    const KeyCode code = XKeysymToKeycode(session.display, keysym);
    // Same skip as pressKey, so a press and its release skip together.
    if (code == 0) return;
    XTestFakeKeyEvent(session.display, code, False, CurrentTime);
    XSync(session.display, False);
}

void tapKey(ViewerSession& session, unsigned long keysym)
{
    // No pause separates press and release.
    pressKey(session, keysym);
    releaseKey(session, keysym);
}

std::string saveScreenshot(const PixelImage& image, const std::string& label)
{
    // Numbers files across the whole run, so two saves with one label in one test do not overwrite
    // each other.
    static int saved = 0;
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "e2e";
    // Parameterised test names contain '/', which would otherwise name a subdirectory.
    for (char& c : name)
        if (c == '/') c = '_';
    const std::string failures = environmentValue("ORVANDEL_E2E_FAILURES");
    if (failures.empty())
        return "\n  (screenshot not saved: ORVANDEL_E2E_FAILURES names no folder for it)";
    const std::filesystem::path directory(failures);
    std::error_code error;
    // An error here is not reported; a write that then fails is reported through writePngPixels.
    std::filesystem::create_directories(directory, error);
    const std::string path =
        (directory / (name + "-" + std::to_string(++saved) + "-" + label + ".png")).string();
    const std::string failed = writePngPixels(image, path);
    if (!failed.empty()) return "\n  (screenshot not saved: " + failed + ")";
    return "\n  screenshot saved to " + path;
}

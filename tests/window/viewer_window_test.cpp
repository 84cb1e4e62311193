// The built viewer, run on a private X server: its window as the X server sees it. No window
// manager runs, so the window is a direct child of the root and sits exactly where it asked.
#include "support/environment.h"
#include "support/viewer_model.h"
#include "support/x_image.h"
#include "support/xvfb.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const char* const title = "Orvandel - Computer Science";

struct TopWindow {
    Window id;
    std::string name;
};

class ViewerWindow : public XvfbTest {
protected:
    void SetUp() override
    {
        XvfbTest::SetUp();
        if (HasFatalFailure()) return;
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr) << "cannot connect to the private X server";

        const std::string viewer = requiredEnvironment("ORVANDEL_VIEWER", "the viewer program");
        const std::string launcher = environmentValue("ORVANDEL_LAUNCHER");
        const pid_t parent = getpid();
        viewer_ = fork();
        ASSERT_GE(viewer_, 0) << "cannot fork for the viewer";
        if (viewer_ == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent) _exit(1);
            // A launcher (wine for a Windows build) replaces itself with the viewer.
            if (launcher.empty()) {
                execl(viewer.c_str(), "orvandel", static_cast<char*>(nullptr));
            } else {
                execl(launcher.c_str(), launcher.c_str(), viewer.c_str(),
                      static_cast<char*>(nullptr));
            }
            _exit(127);
        }
    }

    void TearDown() override
    {
        if (viewer_ > 0) {
            kill(viewer_, SIGTERM);
            int status = 0;
            waitpid(viewer_, &status, 0);
        }
        if (display_) XCloseDisplay(display_);
        XvfbTest::TearDown();
    }

    // Empty while the viewer runs, else how it ended.
    std::string viewerEnded()
    {
        int status = 0;
        if (waitpid(viewer_, &status, WNOHANG) != viewer_) return "";
        viewer_ = -1;
        if (WIFEXITED(status))
            return "the viewer exited with status " + std::to_string(WEXITSTATUS(status));
        return "the viewer was killed by signal " + std::to_string(WTERMSIG(status));
    }

    // The children of the root that show on the screen, once there is at least one, within
    // about 10 s.
    std::vector<TopWindow> waitForTopWindows()
    {
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        std::vector<TopWindow> found;
        while (found.empty() && Clock::now() < deadline && viewerEnded().empty()) {
            Window root, parent;
            Window* children = nullptr;
            unsigned count = 0;
            if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children,
                           &count)) {
                for (unsigned i = 0; i < count; ++i) {
                    XWindowAttributes a;
                    if (!XGetWindowAttributes(display_, children[i], &a) || !isShownOnScreen(a))
                        continue;
                    char* name = nullptr;
                    XFetchName(display_, children[i], &name);
                    found.push_back({children[i], name ? name : ""});
                    if (name) XFree(name);
                }
                if (children) XFree(children);
            }
            if (found.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return found;
    }

    // The viewer's one window; fails the test if there is not exactly one.
    Window viewerWindow()
    {
        const std::vector<TopWindow> windows = waitForTopWindows();
        if (windows.size() == 1) return windows[0].id;
        std::string names;
        for (const TopWindow& w : windows) names += " \"" + w.name + "\"";
        const std::string ended = viewerEnded();
        ADD_FAILURE() << "expected one viewable top-level window, found " << windows.size() << ":"
                      << names << (ended.empty() ? "" : "; " + ended);
        return 0;
    }

    Display* display_ = nullptr;
    pid_t viewer_ = -1;
};

TEST_F(ViewerWindow, OpensTitled640x480At100x100)
{
    const Window window = viewerWindow();
    ASSERT_NE(window, 0u);

    char* name = nullptr;
    ASSERT_TRUE(XFetchName(display_, window, &name)) << "the window has no WM_NAME";
    EXPECT_STREQ(name, title);
    XFree(name);

    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(display_, window, &a));
    EXPECT_EQ(a.width, 640);
    EXPECT_EQ(a.height, 480);

    int x = -1, y = -1;
    Window child;
    ASSERT_TRUE(
        XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child));
    if (!environmentValue("ORVANDEL_WINDOWS_FRAME").empty()) {
        // On Windows the position is the frame's: the drawing area lies inside it, below the
        // title bar and inside the border, which is as wide on the left as under the title bar.
        EXPECT_GT(x, 100) << "left edge relative to the root";
        EXPECT_LT(x, 100 + 16) << "left edge relative to the root";
        EXPECT_GT(y - 100, x - 100) << "top edge relative to the root: no title bar above";
        EXPECT_LT(y - 100, x - 100 + 48) << "top edge relative to the root";
    } else {
        EXPECT_EQ(x, 100) << "left edge relative to the root";
        EXPECT_EQ(y, 100) << "top edge relative to the root";
    }

    EXPECT_EQ(viewerEnded(), "") << "the viewer has no exit path of its own";
}

TEST_F(ViewerWindow, ShowsTheClearColourWhereNothingIsDrawn)
{
    const Window window = viewerWindow();
    ASSERT_NE(window, 0u);
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(display_, window, &a));
    ASSERT_EQ(a.depth, 24);
    ASSERT_EQ(a.visual->c_class, TrueColor);

    // Strips along the top and bottom edges: the face never reaches beyond |y| = 200, which
    // is more than 50 pixels from either edge, wherever it has drifted.
    const PixelRect strips[] = {{0, 0, 40, 20}, {600, 460, 40, 20}};

    for (const PixelRect& strip : strips) {
        // The first frame comes from the viewer's own loop: wait up to 5 s for it to land.
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        ::testing::AssertionResult shown = ::testing::AssertionFailure();
        std::string error;
        do {
            shown = probeRect(readXWindow(display_, window, strip, &error), viewerModel::background,
                              viewerModel::tolerance);
            if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (!shown && Clock::now() < deadline);
        EXPECT_TRUE(shown) << "X window coordinates (y down) " << error;
    }
}

}  // namespace

// The built viewer as a user meets it: started on the private X server of the test process,
// driven through XTest, watched through XGetImage and the Damage extension.
//
// No window manager runs, so the viewer's window is a direct child of the root, sits where it
// asked and keeps whatever size the test gives it. Frames are counted from Damage reports on
// the window: every buffer swap of the viewer damages it, and a report comes at most once per
// swap, so a count of reports is a lower bound on the frames drawn.
#pragma once

#include "support/pixel_probe.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

#include <sys/types.h>

#include <string>
#include <vector>

struct ViewerSession {
    pid_t pid = -1;              // the viewer's process, -1 once it has been reaped
    Display* display = nullptr;  // the test's own connection to the server
    Window window = 0;           // the viewer's top-level window
    Damage damage = 0;
    int damageEventBase = 0;
    long frames = 0;      // Damage reports seen so far
    bool paused = false;  // stopped with SIGSTOP by pauseViewer
    std::string command;  // what was run, for messages
};

// Session
//------------------------------------------------------------------------------

// Runs command on the display that DISPLAY names and waits up to timeoutMs for its window. An
// empty command runs the viewer that ORVANDEL_VIEWER names: the program alone, or after the
// launcher that ORVANDEL_LAUNCHER names (as wine for a Windows build). A launcher must replace
// itself with the viewer (exec), so that the process started is the viewer's. Returns an empty
// string once the window is viewable, else what went wrong.
std::string startViewer(ViewerSession& session, int timeoutMs = 20000,
                        std::vector<std::string> command = {});
// Ends the viewer (SIGKILL; it has no exit path of its own), waits up to 5 s for its window to
// go and closes the connection.
void stopViewer(ViewerSession& session);
// Empty while the viewer runs, else how it ended.
std::string viewerEnded(ViewerSession& session);
// Stops the viewer with SIGSTOP and waits until it is stopped: its window keeps its last frame.
void pauseViewer(ViewerSession& session);
// Lets a paused viewer run again.
void resumeViewer(ViewerSession& session);
// The viewer's resident memory in KiB (VmRSS in /proc/<pid>/status), or -1 if unreadable.
long residentKiB(const ViewerSession& session);

// Frames
//------------------------------------------------------------------------------

// Reads the reports that have arrived and returns the frame count.
long countFrames(ViewerSession& session);
// Waits until the count has grown by at least count, or timeoutMs has passed; true if it grew.
bool waitForFrames(ViewerSession& session, long count, int timeoutMs = 30000);
// Waits until the input sent so far has reached the viewer and frames drawn after it are on the
// screen: a round trip, then three more frames (one may have been under way before the events
// arrived, one may still be on its way to the server). Fails the caller if frames stop.
::testing::AssertionResult settle(ViewerSession& session);

// Window
//------------------------------------------------------------------------------

// The window's current size.
void windowSize(ViewerSession& session, int* width, int* height);
// The whole window as shown, in X coordinates (y down); empty pixels if it cannot be read.
PixelImage screenshot(ViewerSession& session);
// Resizes the window, keeping its top-left corner, and waits for the server to do it.
void resizeWindow(ViewerSession& session, int width, int height);

// Input
//------------------------------------------------------------------------------

// Moves the pointer to a window pixel (x, y); positions outside the window are allowed, as far
// as the screen reaches.
void movePointer(ViewerSession& session, int x, int y);
// Presses or releases a pointer button (1 left, 2 middle, 3 right, 4 and 5 the wheel).
void pressButton(ViewerSession& session, unsigned button);
void releaseButton(ViewerSession& session, unsigned button);
// Presses and releases the key that produces keysym.
void tapKey(ViewerSession& session, unsigned long keysym);
// Presses or releases it alone, as for a modifier held over other keys.
void pressKey(ViewerSession& session, unsigned long keysym);
void releaseKey(ViewerSession& session, unsigned long keysym);

// Failure log
//------------------------------------------------------------------------------

// Saves the image as a PNG file named after the running test and label in the failure
// directory that ORVANDEL_E2E_FAILURES names, and returns a line for the failure message that
// says where it went.
std::string saveScreenshot(const PixelImage& image, const std::string& label);

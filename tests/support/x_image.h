// Reading a window's pixels from the X server: what is really on the screen.
#pragma once

#include "support/pixel_probe.h"

#include <X11/Xlib.h>

#include <string>

// Reads rect of the window, in X coordinates (origin at the window's top-left corner, y down),
// with XGetImage; decodes TrueColor pixels through the visual's masks. On an X error (window
// gone or not viewable) returns an image with no pixels and puts the reason in *error if given.
PixelImage readXWindow(Display* display, Window window, PixelRect rect,
                       std::string* error = nullptr);
// True for a top-level window that shows: mapped and viewable, with a pixel on the screen.
// (Wine keeps a 1x1 helper window mapped just off the screen's corner.)
bool isShownOnScreen(const XWindowAttributes& a);

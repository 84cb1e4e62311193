/*
 * Copies a rectangle of a window from the X server into a PixelImage of RGB floats in 0..1, and
 * tells whether a window has any pixel on the screen. readXWindow briefly installs an error
 * handler that only records the error code, so a failed XGetImage comes back as an empty image and
 * an error string rather than ending the process.
 */
#include "support/x_image.h"

#include <X11/Xutil.h>

namespace {

// Written by recordError and read by readXWindow, which zeroes it before each read so that a code
// left from an earlier call is not taken for a new failure.
int lastErrorCode = 0;

int recordError(Display*, XErrorEvent* event)
{
    lastErrorCode = event->error_code;
    return 0;
}

// One channel of a pixel, scaled to 0..1 by the width of its mask.
float channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0) return 0;
    // The shift finds the mask's lowest set bit: mask 0xff00 gives shift 8 and top 0xff, so pixel
    // 0x8000 reads 128/255.
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    const unsigned long top = mask >> shift;
    return static_cast<float>((pixel & mask) >> shift) / static_cast<float>(top);
}

}  // namespace

PixelImage readXWindow(Display* display, Window window, PixelRect rect, std::string* error)
{
    PixelImage image{rect, {}};
    // A window that vanished must fail the probe, not end the test through Xlib's default handler.
    XSync(display, False);
    lastErrorCode = 0;
    auto* previous = XSetErrorHandler(recordError);
    XImage* x = XGetImage(display, window, rect.x, rect.y, static_cast<unsigned>(rect.width),
                          static_cast<unsigned>(rect.height), AllPlanes, ZPixmap);
    // Makes the server finish the request, so any error it raises reaches recordError before the
    // previous handler is put back.
    XSync(display, False);
    XSetErrorHandler(previous);

    if (x == nullptr || lastErrorCode != 0) {
        if (error) *error = "XGetImage failed with X error " + std::to_string(lastErrorCode);
        if (x) XDestroyImage(x);
        return image;
    }
    image.pixels.reserve(static_cast<size_t>(rect.width) * static_cast<size_t>(rect.height));
    for (int row = 0; row < rect.height; ++row) {
        for (int column = 0; column < rect.width; ++column) {
            const unsigned long p = XGetPixel(x, column, row);
            image.pixels.push_back(
                {channel(p, x->red_mask), channel(p, x->green_mask), channel(p, x->blue_mask)});
        }
    }
    XDestroyImage(x);
    return image;
}

bool isShownOnScreen(const XWindowAttributes& a)
{
    // The window's right and bottom edges, border included, must lie past the screen origin, or
    // none of the window is shown.
    return a.map_state == IsViewable && a.x + a.width + 2 * a.border_width > 0 &&
           a.y + a.height + 2 * a.border_width > 0;
}

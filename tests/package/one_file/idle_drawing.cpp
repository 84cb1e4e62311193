// A drawing that builds and links against the library but never opens a window.
#include <chrono>
#include <cstdio>
#include <thread>

#include "draw/draw.h"

int main()
{
    const Color c = makeColor(0.25f, 0.5f, 0.75f);
    std::printf("idle drawing: colour (%g, %g, %g), no window\n", c.r, c.g, c.b);
    for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

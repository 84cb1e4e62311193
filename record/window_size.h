// The current window's size as the recorder needs it at every swap, without asking the X server:
// glutGet(GLUT_WINDOW_WIDTH) and (GLUT_WINDOW_HEIGHT) are a round trip each. From a window's
// first swap on, its reshape callback, which freeglut calls with the new size whenever the window
// gets one, goes through window_size.cpp, which stands in front of glutReshapeFunc: the
// program's own callback is called as before, and a window without one gets freeglut's default,
// the viewport set to the whole window.
#pragma once

// The current window's width and height: as GLUT gives them at its first swap, then as its
// reshape callback is told them.
void currentWindowSize(int& width, int& height);

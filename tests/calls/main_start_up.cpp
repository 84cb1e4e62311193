// main is compiled in under another name so that a test can call it; the recorder's
// glutMainLoop returns at once.
#define main orvandelMain
#include "app/main.cpp"
#undef main

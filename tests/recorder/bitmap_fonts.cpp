// GLUT's bitmap fonts in the recorder, an object of their own in the archive: a test that links
// the web layer's own fonts (web/glut_text.cpp) does not pull this one in.
#include "recorder.h"

#include <GL/glut.h>

#include <cstdint>

// Keeps a call in the recording (recorder.cpp).
void recordCall(Call c);

// GLUT's bitmap fonts are the addresses of these (freeglut's header on Linux); the recorder's
// width of every character is recorderCharacterWidth.
void* glutBitmap9By15 = nullptr;
void* glutBitmap8By13 = nullptr;
void* glutBitmapTimesRoman10 = nullptr;
void* glutBitmapTimesRoman24 = nullptr;
void* glutBitmapHelvetica10 = nullptr;
void* glutBitmapHelvetica12 = nullptr;
void* glutBitmapHelvetica18 = nullptr;

void glutBitmapCharacter(void* font, int character)
{
    Call c = call("glutBitmapCharacter", {double(character)});
    c.function = reinterpret_cast<std::uintptr_t>(font);
    recordCall(c);
}
int glutBitmapWidth(void* font, int character)
{
    Call c = call("glutBitmapWidth", {double(character)});
    c.function = reinterpret_cast<std::uintptr_t>(font);
    recordCall(c);
    return recorderCharacterWidth;
}

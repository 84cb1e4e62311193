// Text in a vector frame. Feedback keeps no text: GLUT's bitmap fonts reach it only as glBitmap
// tokens. So while frame K is drawn, the vector recorder notes each text where it is drawn, with
// the raster position and colour it was drawn at, and marks its place among the primitives; the
// page puts it in the file as text.
//
// The hook for a text module of the drawing's own (TrueType fonts drawn as textured quads):
//
//   extern "C" void orvandelVectorText(const char* utf8, const char* fontName, int pixelHeight,
//                                      const float rgba[4]);
//
// A text module looks it up with dlsym(RTLD_DEFAULT, "orvandelVectorText") once; when it is
// there (the vector recorder is preloaded) and GL's render mode is GL_FEEDBACK, the module calls
// it for each text in place of drawing its quads. The hook puts utf8 into the file as one text,
// its baseline starting at the current raster position (left to right, so set it with
// glRasterPos or glWindowPos first; the hook does not move it), in the font family fontName
// (null: Helvetica) at pixelHeight pixels, in the colour rgba (null: the current raster colour).
// SVG keeps the family as it is named; PDF and EPS take the nearest of their standard fonts
// (page_text.h). A raster position that is not valid (clipped) drops the
// text, as GL drops a bitmap there. Outside the frame being saved the hook does nothing: a
// program that uses feedback for its own ends, with the recorder preloaded, gets neither the
// text nor its quads there.
#pragma once

#include <GL/gl.h>

#include <string>
#include <vector>

// One text of the frame: what it says (UTF-8), in which font and size, where (window
// coordinates of its baseline's start, depth included) and in what colour.
struct FrameText {
    std::string utf8;
    std::string fontName;  // as named; the page maps it to its format's fonts
    int pixelHeight = 0;
    GLfloat position[3] = {0, 0, 0};
    GLfloat rgba[4] = {0, 0, 0, 1};
    const void* bitmapFont = nullptr;  // the GLUT font it came from, if any
    GLfloat end[3] = {0, 0, 0};        // the raster position after its last character
    bool continuable = false;          // whether characters drawn at end continue it
};

// The texts of the frame being saved, in the order drawn; cleared as the frame starts.
std::vector<FrameText>& frameTexts();

// Whether the frame's texts are being taken (set while frame K is drawn).
bool& takingTexts();

extern "C" {
void orvandelVectorText(const char* utf8, const char* fontName, int pixelHeight,
                        const float rgba[4]);
}

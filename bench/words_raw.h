// Text and an image drawn by hand: the GL calls drawText with a TrueType font and drawImage
// make, issued from quads worked out beforehand. bench_words times the library against these;
// bench_streams checks, through the recorder, that both sides make exactly the same calls.
#pragma once

#include "image/image.h"
#include "text/text.h"

#include <string>
#include <vector>

// One line's glyph quads as drawText lays them out with its baseline at (0, 0): four texture
// coordinates and four corners a glyph that shows, kerning and whole-pixel pens included.
struct RawText {
    std::vector<float> st, xy;
};

// The quads of text (printable ASCII) in font, whose atlas holds its glyphs already.
RawText makeRawText(const Font& font, const std::string& text);
// drawText's calls for the quads at (x, y) in a window-pixel view (glOrtho over the window), in
// colour c, with the font's atlas bound from texture.
void rawText(const RawText& quads, unsigned texture, float x, float y, Color c);
// drawImage's calls for a whole texture over (0, 0) to (size, size), untinted.
void rawImage(unsigned texture, float size);

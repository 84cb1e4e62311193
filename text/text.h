// Text in a drawing: GLUT's bitmap fonts, and TrueType fonts drawn from a glyph atlas.
//
// Both kinds are placed by the left end of the text's baseline at (x, y, 0) in the current
// coordinates, and drawn in window pixels there, upright and unscaled whatever the matrices
// (text is a label, not geometry). Text is UTF-8; a byte sequence that is not UTF-8 reads as
// U+FFFD. One call draws one line: a line feed is a character like any other.
//
// Bitmap text sets the colour, then the raster position (which takes the colour then current),
// then draws each character with glutBitmapCharacter. GLUT's fonts hold Latin-1: a code point
// from 32 to 255 is drawn as itself, any other as '?'.
//
// TrueType text is rasterised by stb_truetype at the font's pixel height into the font's atlas,
// a texture drawn as one quad a glyph on whole window pixels, blended over what is there. A
// code point the font lacks is drawn as the font's missing-glyph box (its glyph 0). Glyphs are
// added to the atlas the first time they are drawn; ASCII's are there from the load. While GL
// renders into a feedback buffer (a vector frame), the text goes to the vector recorder as text.
#pragma once

#include "../core/core.h"  // by its own place, as the other modules include it

#include <string>
#include <vector>

//------------------------------------------------------------------------------
// Bitmap fonts: GLUT's own
//------------------------------------------------------------------------------

// GLUT's bitmap fonts: two fixed-width ones, and Times Roman and Helvetica at pixel sizes.
enum BitmapFont : int {
    bitmap8By13 = 0,
    bitmap9By15 = 1,
    bitmapTimesRoman10 = 2,
    bitmapTimesRoman24 = 3,
    bitmapHelvetica10 = 4,
    bitmapHelvetica12 = 5,
    bitmapHelvetica18 = 6
};

// Draws text in GLUT's Helvetica 12 in colour c, its baseline starting at (x, y).
void drawText(float x, float y, const std::string& text, Color c);
// Draws text in a bitmap font in colour c, its baseline starting at (x, y).
void drawText(float x, float y, const std::string& text, Color c, BitmapFont font);
// The width of text in a bitmap font, in pixels.
int textWidth(const std::string& text, BitmapFont font);
// The height of a line of a bitmap font, in pixels.
int textHeight(BitmapFont font);

//------------------------------------------------------------------------------
// TrueType fonts
//------------------------------------------------------------------------------

// One glyph of a font's atlas, by the code point it was drawn for.
struct FontGlyph {
    int codepoint;                      // -1 for the missing-glyph box
    int glyph;                          // the font's glyph index
    int atlasX, atlasY, width, height;  // its pixels in the atlas, rows from the top
    int left, top;  // the bitmap's top-left corner from the pen, right and up, in pixels
    float advance;  // how far the pen moves on, in pixels
};

// The kerning of one pair of glyphs, by their glyph indices.
struct FontKerning {
    int first, second;
    float pixels;  // added to the pen between them
};

// A TrueType font at one pixel height: the file's bytes, the metrics, and the atlas of the glyphs
// drawn so far with its GL texture (0 until first drawn). Filled by loadFont.
struct Font {
    std::string name;  // the font's family name, or the file's name without its folder
    int pixelHeight =
        0;            // from the top of the highest ascender to the bottom of the lowest descender
    float scale = 0;  // font units to pixels
    int ascent = 0, descent = 0, lineGap = 0;  // in pixels, descent negative
    std::vector<unsigned char> file;
    std::vector<FontGlyph> glyphs;  // by code point, the missing-glyph box first
    std::vector<FontKerning>
        kerning;  // the pairs drawn lately: fontKerningSlots, by a hash of the pair
    // Printable ASCII's pairs apart, by code point: 95 x 95 from the space, the first's row then
    // the second's column, in pixels, NaN for a pair not drawn yet.
    std::vector<float> asciiKerning;
    int atlasWidth = 0, atlasHeight = 0;
    std::vector<unsigned char> atlas;             // coverage, a byte a pixel, rows from the top
    int shelfX = 0, shelfY = 0, shelfHeight = 0;  // where the next glyph goes
    unsigned texture = 0;
    bool atlasChanged = false;  // glyphs added since the texture was last filled
};

// The pairs of glyphs whose kerning a font keeps at once, beside those of printable ASCII.
const int fontKerningSlots = 1024;

// The outcome of loading a font: ok, or a message naming the file and what is wrong with it.
struct FontResult {
    bool ok;
    std::string message;  // empty when ok
};

// The largest pixel height loadFont takes.
const int fontPixelHeightCapacity = 512;

// Reads a TrueType (.ttf) or OpenType (.otf, TrueType outlines) file at a pixel height from 1 to
// fontPixelHeightCapacity. On failure font is left empty (no file, no glyphs).
FontResult loadFont(const std::string& path, int pixelHeight, Font& font);
// Reads the default font, DejaVu Sans, from defaultFontPath().
FontResult loadDefaultFont(int pixelHeight, Font& font);
// Where the default font is looked for: on Linux the path found when the library was configured
// (Debian's fonts-dejavu-core), on Windows DejaVuSans.ttf beside the program, in a page the file
// the page preloads.
std::string defaultFontPath();
// Draws text in a TrueType font in colour c, its baseline starting at (x, y).
void drawText(float x, float y, const std::string& text, Color c, Font& font);
// The width of text in a TrueType font, in pixels: the sum of the advances, kerning included.
int textWidth(const std::string& text, const Font& font);
// The distance from one baseline to the next in a TrueType font, in pixels.
int textHeight(const Font& font);
// Deletes the font's texture and empties the record.
void unloadFont(Font& font);

//------------------------------------------------------------------------------
// UTF-8
//------------------------------------------------------------------------------

// The code points of UTF-8 text; each byte of a malformed sequence gives one U+FFFD.
std::vector<int> utf8CodePoints(const std::string& text);

// The font record's glyph atlas, shared by the loader and the drawing (not installed).
#pragma once

#include "text.h"

#include <stb_truetype.h>

// Sets up info over font.file; false when the bytes are no font stb_truetype can read.
bool openFontInfo(const Font& font, stbtt_fontinfo& info);
// The index into font.glyphs of the code point's glyph, rasterised into the atlas if it was not
// there: the missing-glyph box's (index 0) for a code point the font lacks, and -1 when the atlas
// is full.
int fontGlyphIndex(Font& font, const stbtt_fontinfo& info, int codepoint);
// The kerning between two glyphs in pixels, looked up in the font once a pair and kept: the
// font's own tables (GPOS above all) take far longer to search than the glyph takes to draw.
float fontKerning(Font& font, const stbtt_fontinfo& info, int first, int second);
// Empties the atlas and rasterises the missing-glyph box into it again.
void resetFontAtlas(Font& font, const stbtt_fontinfo& info);

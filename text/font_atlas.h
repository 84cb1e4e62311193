// The font record's glyph atlas, shared by the loader and the drawing (not installed).
#pragma once

#include "text.h"

#include <stb_truetype.h>

#include <cstddef>

// Sets up info over font.file; false when the bytes are no font stb_truetype can read.
bool openFontInfo(const Font& font, stbtt_fontinfo& info);

// A font's file as stb_truetype reads it, set up on first need: a draw whose glyphs and pairs
// the font keeps already never parses the file. Lives no longer than the call that made it, so a
// font copied, moved or loaded again never meets another record's parse.
struct FontFile {
    const Font* font;
    stbtt_fontinfo info;
    int state;  // 0 not set up yet, 1 set up, -1 no font stb_truetype can read
};
// The font's file, not yet set up.
FontFile fontFile(const Font& font);
// Its stb_truetype info, set up now if it was not; null when the bytes are no font.
const stbtt_fontinfo* fontInfo(FontFile& file);

// The index into font.glyphs of the code point's glyph, rasterised into the atlas if it was not
// there: the missing-glyph box's (index 0) for a code point the font lacks, and -1 when the atlas
// is full.
int fontGlyphIndex(Font& font, FontFile& file, int codepoint);
// The index into font.glyphs of the code point's glyph if the atlas holds it, else -1.
int keptGlyphIndex(const Font& font, int codepoint);
// The index into a font's glyphs (count of them) of a printable ASCII character's glyph where the
// load put it, else -1 (the character is not printable ASCII, or a lower code point came into
// the atlas since).
inline int asciiGlyphIndex(const FontGlyph* glyphs, std::size_t count, int codepoint);
// The kerning between two glyphs in pixels, looked up in the font once a pair and kept: the
// font's own tables (GPOS above all) take far longer to search than the glyph takes to draw.
float fontKerning(Font& font, FontFile& file, int first, int second);
// The kerning between two glyphs in pixels from the font's own tables, kept nowhere.
float fontTableKerning(const Font& font, FontFile& file, int first, int second);
// The pairs of printable ASCII in font.asciiKerning.
const int asciiKerningPairs = 95 * 95;
// font.asciiKerning, made (every pair NaN) if it was not.
float* asciiKerning(Font& font);
// The font's kerning slots as a draw reads them: null until the font has fontKerningSlots.
inline const FontKerning* kerningSlots(const Font& font);
// The kerning of the pair if the slots keep it; false if they do not.
inline bool keptKerning(const FontKerning* slots, int first, int second, float& pixels);
// Empties the atlas and rasterises the missing-glyph box into it again.
void resetFontAtlas(Font& font, const stbtt_fontinfo& info);

// The lookups every character of a draw makes, inline.

inline int asciiGlyphIndex(const FontGlyph* glyphs, std::size_t count, int codepoint)
{
    // The box first, then ASCII's glyphs from the space on.
    const std::size_t at = static_cast<std::size_t>(codepoint) - 31;
    return codepoint >= 32 && codepoint < 127 && at < count && glyphs[at].codepoint == codepoint
               ? static_cast<int>(at)
               : -1;
}

// A pair's slots: a short run from the one its hash names (Fibonacci hashing of both indices,
// which are below 65536 in any TrueType font), so that pairs whose hashes meet both stay.
static_assert(fontKerningSlots == 1 << 10, "the hash gives 10 bits");
const unsigned fontKerningRun = 8;

inline unsigned fontKerningHome(int first, int second)
{
    const unsigned key = static_cast<unsigned>(first) << 16 ^ static_cast<unsigned>(second);
    return (key * 2654435761u) >> 22;
}

inline const FontKerning* kerningSlots(const Font& font)
{
    return font.kerning.size() == static_cast<std::size_t>(fontKerningSlots) ? font.kerning.data()
                                                                             : nullptr;
}

inline bool keptKerning(const FontKerning* slots, int first, int second, float& pixels)
{
    if (slots == nullptr) return false;
    const unsigned home = fontKerningHome(first, second);
    for (unsigned k = 0; k < fontKerningRun; ++k) {
        const FontKerning& slot = slots[(home + k) % fontKerningSlots];
        if (slot.first == first && slot.second == second) {
            pixels = slot.pixels;
            return true;
        }
        if (slot.first < 0) return false;  // the run ends at its first free slot
    }
    return false;
}

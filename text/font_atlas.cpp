// Glyphs rasterised into the atlas on shelves: rows of glyphs as tall as their tallest, a pixel
// apart so that no glyph's quad picks up its neighbour's coverage.
#include "font_atlas.h"

#include <algorithm>

namespace {

const int atlasHeightCapacity = 4096;

bool byCodepoint(const FontGlyph& g, int codepoint) { return g.codepoint < codepoint; }

// Places a width x height box on the shelves, growing the atlas downwards when it must; false
// when the atlas would pass its capacity.
bool placeBox(Font& font, int width, int height, int& x, int& y)
{
    if (width > font.atlasWidth) return false;
    if (font.shelfX + width > font.atlasWidth) {
        font.shelfY += font.shelfHeight + 1;
        font.shelfX = 0;
        font.shelfHeight = 0;
    }
    while (font.shelfY + height > font.atlasHeight) {
        if (font.atlasHeight * 2 > atlasHeightCapacity) return false;
        font.atlasHeight *= 2;
        font.atlas.resize(static_cast<std::size_t>(font.atlasWidth) * font.atlasHeight, 0);
    }
    x = font.shelfX;
    y = font.shelfY;
    font.shelfX += width + 1;
    font.shelfHeight = std::max(font.shelfHeight, height);
    return true;
}

// Rasterises glyph into a new record for codepoint; false when it does not fit.
bool addGlyph(Font& font, const stbtt_fontinfo& info, int codepoint, int glyph, FontGlyph& out)
{
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&info, glyph, font.scale, font.scale, &x0, &y0, &x1, &y1);
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&info, glyph, &advance, &bearing);
    out = {codepoint, glyph,   0,
           0,         x1 - x0, y1 - y0,
           x0,        -y0,     static_cast<float>(advance) * font.scale};
    if (out.width <= 0 || out.height <= 0) {  // a space: nothing to rasterise
        out.width = out.height = 0;
        return true;
    }
    if (!placeBox(font, out.width, out.height, out.atlasX, out.atlasY)) return false;
    unsigned char* at =
        font.atlas.data() + static_cast<std::size_t>(out.atlasY) * font.atlasWidth + out.atlasX;
    stbtt_MakeGlyphBitmap(&info, at, out.width, out.height, font.atlasWidth, font.scale, font.scale,
                          glyph);
    font.atlasChanged = true;
    return true;
}

int nextPowerOfTwo(int n)
{
    int p = 1;
    while (p < n) p *= 2;
    return p;
}

}  // namespace

bool openFontInfo(const Font& font, stbtt_fontinfo& info)
{
    if (font.file.empty()) return false;
    const int offset = stbtt_GetFontOffsetForIndex(font.file.data(), 0);
    return offset >= 0 && stbtt_InitFont(&info, font.file.data(), offset) != 0;
}

void resetFontAtlas(Font& font, const stbtt_fontinfo& info)
{
    // Wide enough for a dozen glyphs a shelf at any height, and a power of two for GL 1.1.
    font.atlasWidth = std::min(4096, nextPowerOfTwo(std::max(256, font.pixelHeight * 12)));
    font.atlasHeight = nextPowerOfTwo(font.pixelHeight + 2);
    font.atlas.assign(static_cast<std::size_t>(font.atlasWidth) * font.atlasHeight, 0);
    font.shelfX = font.shelfY = font.shelfHeight = 0;
    font.glyphs.clear();
    font.kerning.clear();
    FontGlyph box{};
    addGlyph(font, info, -1, 0, box);  // always fits: the atlas is a glyph tall and 12 wide
    font.glyphs.push_back(box);
    font.atlasChanged = true;
}

float fontKerning(Font& font, const stbtt_fontinfo& info, int first, int second)
{
    // A cache, not a map: a pair whose slot another took is looked up in the font again.
    if (font.kerning.size() != static_cast<std::size_t>(fontKerningSlots))
        font.kerning.assign(fontKerningSlots, {-1, -1, 0});
    const unsigned hash =
        (static_cast<unsigned>(first) * 2654435761u) ^ static_cast<unsigned>(second);
    FontKerning& slot = font.kerning[hash % fontKerningSlots];
    if (slot.first != first || slot.second != second)
        slot = {first, second,
                font.scale * static_cast<float>(stbtt_GetGlyphKernAdvance(&info, first, second))};
    return slot.pixels;
}

int fontGlyphIndex(Font& font, const stbtt_fontinfo& info, int codepoint)
{
    // Where the load put ASCII's glyphs, after the box, unless a lower code point came since.
    const std::size_t ascii = static_cast<std::size_t>(codepoint) - 31;
    if (codepoint >= 32 && codepoint < 127 && ascii < font.glyphs.size() &&
        font.glyphs[ascii].codepoint == codepoint)
        return static_cast<int>(ascii);
    const auto at =
        std::lower_bound(font.glyphs.begin(), font.glyphs.end(), codepoint, byCodepoint);
    if (at != font.glyphs.end() && at->codepoint == codepoint) {
        return static_cast<int>(at - font.glyphs.begin());
    }
    const int glyph = stbtt_FindGlyphIndex(&info, codepoint);
    if (glyph == 0) return 0;  // the font lacks it: its missing-glyph box
    FontGlyph added{};
    if (!addGlyph(font, info, codepoint, glyph, added)) return -1;
    return static_cast<int>(font.glyphs.insert(at, added) - font.glyphs.begin());
}

// Glyphs rasterised into the atlas on shelves: rows of glyphs as tall as their tallest, a pixel
// apart so that no glyph's quad picks up its neighbour's coverage.
#include "font_atlas.h"

#include <algorithm>
#include <limits>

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

FontFile fontFile(const Font& font) { return {&font, {}, 0}; }

const stbtt_fontinfo* fontInfo(FontFile& file)
{
    if (file.state == 0) file.state = openFontInfo(*file.font, file.info) ? 1 : -1;
    return file.state > 0 ? &file.info : nullptr;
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

float fontKerning(Font& font, FontFile& file, int first, int second)
{
    // A cache, not a map: when a pair's run is full it takes the slot its hash names, and the
    // pair that was there is looked up in the font again when it is next drawn.
    float pixels = 0;
    if (keptKerning(kerningSlots(font), first, second, pixels)) return pixels;
    pixels = fontTableKerning(font, file, first, second);
    if (font.kerning.size() != static_cast<std::size_t>(fontKerningSlots))
        font.kerning.assign(fontKerningSlots, {-1, -1, 0});
    const unsigned home = fontKerningHome(first, second);
    FontKerning* free = &font.kerning[home];
    for (unsigned k = 0; k < fontKerningRun; ++k) {
        FontKerning& slot = font.kerning[(home + k) % fontKerningSlots];
        if (slot.first < 0) {
            free = &slot;
            break;
        }
    }
    *free = {first, second, pixels};
    return pixels;
}

float fontTableKerning(const Font& font, FontFile& file, int first, int second)
{
    const stbtt_fontinfo* info = fontInfo(file);
    if (info == nullptr) return 0;
    return font.scale * static_cast<float>(stbtt_GetGlyphKernAdvance(info, first, second));
}

float* asciiKerning(Font& font)
{
    if (font.asciiKerning.size() != static_cast<std::size_t>(asciiKerningPairs))
        font.asciiKerning.assign(asciiKerningPairs, std::numeric_limits<float>::quiet_NaN());
    return font.asciiKerning.data();
}

int keptGlyphIndex(const Font& font, int codepoint)
{
    const int ascii = asciiGlyphIndex(font.glyphs.data(), font.glyphs.size(), codepoint);
    if (ascii >= 0) return ascii;
    const auto at =
        std::lower_bound(font.glyphs.begin(), font.glyphs.end(), codepoint, byCodepoint);
    if (at != font.glyphs.end() && at->codepoint == codepoint)
        return static_cast<int>(at - font.glyphs.begin());
    return -1;
}

int fontGlyphIndex(Font& font, FontFile& file, int codepoint)
{
    const int kept = keptGlyphIndex(font, codepoint);
    if (kept >= 0) return kept;
    const stbtt_fontinfo* info = fontInfo(file);
    if (info == nullptr) return 0;
    const int glyph = stbtt_FindGlyphIndex(info, codepoint);
    if (glyph == 0) return 0;  // the font lacks it: its missing-glyph box
    FontGlyph added{};
    if (!addGlyph(font, *info, codepoint, glyph, added)) return -1;
    const auto at =
        std::lower_bound(font.glyphs.begin(), font.glyphs.end(), codepoint, byCodepoint);
    return static_cast<int>(font.glyphs.insert(at, added) - font.glyphs.begin());
}

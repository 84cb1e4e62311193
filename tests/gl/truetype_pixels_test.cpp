// TrueType text drawn at a pixel height matches stb_truetype's own bitmap of it at its place;
// a code point the font lacks draws the font's missing-glyph box.
//
// The reference is made here from the rasteriser alone: each glyph's bitmap at the pen rounded
// to a whole pixel, kerning included, laid "over" the ones before, at the baseline's start
// rounded to a whole pixel. White text on black then shows coverage / 255 in every channel;
// tolerance 2/255 for the 8-bit alpha and the blend's rounding.
#include "support/gl_window.h"
#include "text/text.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <stb_truetype.h>

#include <cmath>
#include <vector>

namespace {

const int pixelHeight = 32;

struct Reference {
    int left, bottom, width, height;
    std::vector<float> coverage;  // rows from the bottom, like the GL reads
    float at(int x, int y) const { return coverage[(y - bottom) * width + (x - left)]; }
};

// The text's pixels as the rasteriser makes them, glyph by glyph, with the origin at (ox, oy).
Reference rasterised(const Font& font, const std::vector<int>& glyphs, int ox, int oy)
{
    stbtt_fontinfo info{};
    EXPECT_TRUE(stbtt_InitFont(&info, font.file.data(), 0));
    Reference r{ox - 10, oy - 2 * pixelHeight, 20 * pixelHeight, 4 * pixelHeight, {}};
    r.coverage.assign(r.width * r.height, 0);
    float pen = 0;
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        if (i > 0) pen += font.scale * stbtt_GetGlyphKernAdvance(&info, glyphs[i - 1], glyphs[i]);
        int x0, y0, x1, y1;
        stbtt_GetGlyphBitmapBox(&info, glyphs[i], font.scale, font.scale, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        if (w > 0 && h > 0) {
            std::vector<unsigned char> bitmap(w * h);
            stbtt_MakeGlyphBitmap(&info, bitmap.data(), w, h, w, font.scale, font.scale, glyphs[i]);
            const int left = ox + static_cast<int>(std::floor(pen + 0.5f)) + x0;
            for (int row = 0; row < h; ++row)
                for (int col = 0; col < w; ++col) {
                    const int x = left + col, y = oy - y0 - 1 - row;  // bitmap rows run down
                    float& c = r.coverage[(y - r.bottom) * r.width + (x - r.left)];
                    const float a = bitmap[row * w + col] / 255.0f;
                    c = a + (1 - a) * c;
                }
        }
        int advance, bearing;
        stbtt_GetGlyphHMetrics(&info, glyphs[i], &advance, &bearing);
        pen += advance * font.scale;
    }
    return r;
}

// Window coordinates one unit a pixel, cleared to black.
void blackPixelView()
{
    pixelView();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Compares the window with the reference; lit counts the reference's pixels over half covered.
::testing::AssertionResult matches(const Reference& r, int& lit)
{
    const PixelImage shown = readGlBuffer(GL_BACK, {r.left, r.bottom, r.width, r.height});
    lit = 0;
    for (int y = r.bottom; y < r.bottom + r.height; ++y)
        for (int x = r.left; x < r.left + r.width; ++x) {
            const float want = r.at(x, y);
            lit += want > 0.5f;
            if (!nearColor(shown.at(x, y), {want, want, want}, 2.0f / 255))
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") holds " << describe(shown.at(x, y))
                       << ", the rasteriser's coverage is " << want;
        }
    return ::testing::AssertionSuccess();
}

class TrueTypePixels : public ::testing::Test {
protected:
    void SetUp() override
    {
        const FontResult loaded = loadDefaultFont(pixelHeight, font);
        ASSERT_TRUE(loaded.ok) << loaded.message;
        ASSERT_TRUE(stbtt_InitFont(&info, font.file.data(), 0));
    }
    void TearDown() override { unloadFont(font); }
    Font font;
    stbtt_fontinfo info{};
};

TEST_F(TrueTypePixels, AStringMatchesTheRasterisersBitmapAtItsWholePixelPlace)
{
    blackPixelView();
    // Kerned pairs (AV, To) and descenders; the start lands on the nearest pixel, (50, 201).
    drawText(50.3f, 200.6f, "AVTo jag", {1, 1, 1}, font);
    std::vector<int> glyphs;
    for (char c : std::string("AVTo jag")) glyphs.push_back(stbtt_FindGlyphIndex(&info, c));
    int lit = 0;
    EXPECT_TRUE(matches(rasterised(font, glyphs, 50, 201), lit));
    EXPECT_GT(lit, 200) << "the reference itself is text";
    EXPECT_LT(textWidth("AV", font), textWidth("A", font) + textWidth("V", font)) << "kerned";
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(TrueTypePixels, ACodePointTheFontLacksDrawsItsMissingGlyphBox)
{
    ASSERT_EQ(stbtt_FindGlyphIndex(&info, 0x4E00), 0) << "DejaVu Sans has no CJK";
    blackPixelView();
    drawText(100, 300,
             "a\xE4\xB8\x80"
             "b",
             {1, 1, 1}, font);  // a, U+4E00, b
    const std::vector<int> glyphs{stbtt_FindGlyphIndex(&info, 'a'), 0,
                                  stbtt_FindGlyphIndex(&info, 'b')};
    int lit = 0;
    EXPECT_TRUE(matches(rasterised(font, glyphs, 100, 300), lit));
    // The box alone, drawn where nothing else is: it has pixels of its own.
    blackPixelView();
    drawText(100, 300, "\xE4\xB8\x80", {1, 1, 1}, font);
    EXPECT_TRUE(matches(rasterised(font, {0}, 100, 300), lit));
    EXPECT_GT(lit, 20) << "the missing-glyph box shows";
}

}  // namespace

// Bitmap text and images: the exact GL calls of drawText with a GLUT font and of drawImage.
#include "expect.h"

#include "image/image.h"
#include "text/text.h"

#include <GL/glut.h>

#include <algorithm>
#include <string>

using namespace expect;

namespace {

class TextImageCalls : public CallStreamTest {};

Call character(void* font, int c)
{
    Call k = call("glutBitmapCharacter", {double(c)});
    k.function = reinterpret_cast<std::uintptr_t>(font);
    return k;
}

TEST_F(TextImageCalls, BitmapTextSetsTheColourThenTheRasterPositionThenOneCharacterACodePoint)
{
    // UTF-8: é is Latin-1's 233, drawn as itself; π is past Latin-1 and drawn as '?'.
    drawText(12.5f, -3.25f, "A\xC3\xA9\xCF\x80", {0.1f, 0.2f, 0.3f}, bitmapTimesRoman24);
    EXPECT_EQ(recordedCalls(),
              (Stream{color(0.1f, 0.2f, 0.3f), call("glRasterPos2f", {12.5f, -3.25f}),
                      character(GLUT_BITMAP_TIMES_ROMAN_24, 'A'),
                      character(GLUT_BITMAP_TIMES_ROMAN_24, 233),
                      character(GLUT_BITMAP_TIMES_ROMAN_24, '?')}));
}

TEST_F(TextImageCalls, BitmapTextWithoutAFontIsHelvetica12AndWidthsSumTheCharacters)
{
    drawText(1, 2, "hi", {1, 1, 1});
    EXPECT_EQ(recordedCalls(), (Stream{color(1, 1, 1), call("glRasterPos2f", {1, 2}),
                                       character(GLUT_BITMAP_HELVETICA_12, 'h'),
                                       character(GLUT_BITMAP_HELVETICA_12, 'i')}));
    EXPECT_EQ(textWidth("abc", bitmap9By15), 3 * recorderCharacterWidth);
    EXPECT_EQ(textHeight(bitmap9By15), 16);
    EXPECT_EQ(textHeight(bitmapHelvetica18), 23);
}

// The calls drawText makes for text in a TrueType font, from its glBegin to its glEnd: the quads,
// placed by the pen and the kerning.
Stream trueTypeQuads(const std::string& text, Font& font)
{
    clearRecording();
    drawText(20, 30, text, {1, 1, 1}, font);
    const Stream& all = recordedCalls();
    const auto first = std::find(all.begin(), all.end(), begin(GL_QUADS));
    const auto last = std::find(first, all.end(), end());
    return last == all.end() ? Stream{} : Stream(first, last + 1);
}

TEST_F(TextImageCalls, TrueTypeQuadsAreTheSameFromWhatTheFontKeepsAsFromItsTablesInACopyAndReloaded)
{
    // The first draw looks each glyph and pair up in the font's tables; later ones take what the
    // font kept: printable ASCII's pairs by code point, the others (with é) in slots by glyph.
    const std::string text = "AVTo Wa T\xC3\xA9l\xC3\xA9 AV";
    setQueriedValues(GL_VIEWPORT, {0, 0, 640, 480});  // a window's, so that the pen is placed
    Font font;
    ASSERT_TRUE(loadDefaultFont(16, font).ok);
    const Stream first = trueTypeQuads(text, font);
    ASSERT_EQ(first.size(), 2 + 8 * 12u) << "12 glyphs that show, the spaces none";
    EXPECT_EQ(trueTypeQuads(text, font), first);
    Font copy = font;
    EXPECT_EQ(trueTypeQuads(text, copy), first);
    // The same record loaded again at another size keeps nothing of the first size.
    ASSERT_TRUE(loadDefaultFont(24, font).ok);
    Font fresh;
    ASSERT_TRUE(loadDefaultFont(24, fresh).ok);
    const Stream larger = trueTypeQuads(text, fresh);
    EXPECT_NE(larger, first);
    EXPECT_EQ(trueTypeQuads(text, font), larger);
    unloadFont(font);
    unloadFont(fresh);
}

// A 3 x 2 image: red, green, blue over white, black, half-clear grey.
Image smallImage()
{
    Image image = makeImage(3, 2, {0, 0, 0, 255});
    const PixelColor pixels[6] = {{255, 0, 0, 255},     {0, 255, 0, 255}, {0, 0, 255, 255},
                                  {255, 255, 255, 255}, {0, 0, 0, 255},   {128, 128, 128, 128}};
    for (int i = 0; i < 6; ++i) setImagePixel(image, i % 3, i / 3, pixels[i]);
    return image;
}

Stream drawnQuad(unsigned texture, float left, float bottom, float right, float top, float s,
                 float t, Color tint, float alpha)
{
    return {
        call("glIsEnabled", {GL_TEXTURE_2D}), call("glIsEnabled", {GL_BLEND}),
        call("glIsEnabled", {GL_LIGHTING}), call("glDisable", {GL_LIGHTING}),
        call("glEnable", {GL_TEXTURE_2D}), call("glBindTexture", {GL_TEXTURE_2D, double(texture)}),
        call("glTexEnvi", {GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE}),
        call("glEnable", {GL_BLEND}), call("glBlendFunc", {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}),
        call("glColor4f", {tint.r, tint.g, tint.b, alpha}), begin(GL_QUADS),
        call("glTexCoord2f", {0, t}), vertex(left, bottom, 0), call("glTexCoord2f", {s, t}),
        vertex(right, bottom, 0), call("glTexCoord2f", {s, 0}), vertex(right, top, 0),
        call("glTexCoord2f", {0, 0}), vertex(left, top, 0), end(),
        // Each was off (the recorder's glIsEnabled says so): turned off again.
        call("glDisable", {GL_BLEND}), call("glDisable", {GL_TEXTURE_2D})};
}

TEST_F(TextImageCalls, FirstDrawUploadsIntoAPowerOfTwoTextureThenDrawsOneUprightQuad)
{
    Image image = smallImage();
    // Corners in the "wrong" order: the quad is the same, top row along the larger y.
    drawImage(image, 30, 40, -10, 20);
    const unsigned name = image.texture;
    ASSERT_NE(name, 0u);
    Call sub = call("glTexSubImage2D", {GL_TEXTURE_2D, 0, 0, 0, 3, 2, GL_RGBA, GL_UNSIGNED_BYTE});
    sub.text.assign(image.pixels.begin(), image.pixels.end());
    const Stream upload{
        call("glGenTextures", {1}),
        call("glBindTexture", {GL_TEXTURE_2D, double(name)}),
        call("glPixelStorei", {GL_UNPACK_ALIGNMENT, 1}),
        call("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST}),
        call("glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST}),
        call("glTexImage2D", {GL_TEXTURE_2D, 0, GL_RGBA, 4, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE}),
        sub,
        call("glPixelStorei", {GL_UNPACK_ALIGNMENT, 4})};
    EXPECT_EQ(recordedCalls(),
              cat({upload, drawnQuad(name, -10, 20, 30, 40, 0.75f, 1, {1, 1, 1}, 1)}));
    EXPECT_EQ(image.textureWidth, 4);
    EXPECT_EQ(image.textureHeight, 2);

    // Drawn again unchanged: no upload. Tinted: the tint and alpha are the colour.
    clearRecording();
    drawImage(image, -10, 20, 30, 40, {0.5f, 0.25f, 1}, 0.5f);
    EXPECT_EQ(recordedCalls(), drawnQuad(name, -10, 20, 30, 40, 0.75f, 1, {0.5f, 0.25f, 1}, 0.5f));

    // A pixel set: the next draw fills the same texture again with the changed pixels only.
    setImagePixel(image, 2, 1, {9, 8, 7, 6});
    clearRecording();
    drawImage(image, -10, 20, 30, 40);
    Call again = sub;
    again.text.assign(image.pixels.begin(), image.pixels.end());
    EXPECT_EQ(again.text.substr(20, 4), std::string("\x09\x08\x07\x06", 4));
    EXPECT_EQ(recordedCalls(), cat({{call("glBindTexture", {GL_TEXTURE_2D, double(name)}),
                                     call("glPixelStorei", {GL_UNPACK_ALIGNMENT, 1}), again,
                                     call("glPixelStorei", {GL_UNPACK_ALIGNMENT, 4})},
                                    drawnQuad(name, -10, 20, 30, 40, 0.75f, 1, {1, 1, 1}, 1)}));

    clearRecording();
    unloadImage(image);
    EXPECT_EQ(recordedCalls(), (Stream{call("glDeleteTextures", {1, double(name)})}));
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.texture, 0u);
}

TEST_F(TextImageCalls, AnEmptyImageDrawsNothing)
{
    Image image;
    drawImage(image, 0, 0, 10, 10);
    EXPECT_EQ(recordedCalls(), Stream{});
}

}  // namespace

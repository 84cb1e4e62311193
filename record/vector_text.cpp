// Bitmap text and the text hook, taken as text while frame K is drawn (vector_text.h).
#include "vector_text.h"

#include "preload.h"
#include "vector_feedback.h"

#include <GL/freeglut.h>

#include <algorithm>
#include <cstring>

using vector_feedback::Mark;
using vector_feedback::mark;

namespace {

// GLUT's bitmap fonts, by the data symbols their handles point at, as the nearest standard font
// of the vector formats at the font's pixel size. Looked up at run time, so that the recorder
// loads into a program whether or not it links GLUT's fonts.
struct BitmapFont {
    const char* symbol;
    const char* name;
    int size;
};
constexpr BitmapFont bitmapFonts[] = {
    {"glutBitmapHelvetica10", "Helvetica", 10},
    {"glutBitmapHelvetica12", "Helvetica", 12},
    {"glutBitmapHelvetica18", "Helvetica", 18},
    {"glutBitmapTimesRoman10", "Times-Roman", 10},
    {"glutBitmapTimesRoman24", "Times-Roman", 24},
    {"glutBitmap8By13", "Courier", 13},
    {"glutBitmap9By15", "Courier", 15},
};

const BitmapFont* bitmapFont(const void* font)
{
    for (const BitmapFont& known : bitmapFonts)
        if (font != nullptr && dlsym(RTLD_DEFAULT, known.symbol) == font) return &known;
    return nullptr;
}

// A Latin-1 character of a bitmap font as UTF-8; nothing for the control characters, which
// draw no glyph worth a letter.
void appendLatin1(std::string& utf8, unsigned char c)
{
    if (c < 32 || (c >= 127 && c < 160)) return;
    if (c < 128) {
        utf8 += static_cast<char>(c);
        return;
    }
    utf8 += static_cast<char>(0xC0 | (c >> 6));
    utf8 += static_cast<char>(0x80 | (c & 0x3F));
}

// The raster position, and whether it is valid; the raster colour.
bool rasterPosition(GLfloat position[3])
{
    GLboolean valid = GL_FALSE;
    glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    GLfloat raster[4];
    glGetFloatv(GL_CURRENT_RASTER_POSITION, raster);
    std::memcpy(position, raster, 3 * sizeof(GLfloat));
    return valid == GL_TRUE;
}

// A new text of the frame at the raster position, with its mark among the primitives.
FrameText& newText(const GLfloat position[3], const GLfloat rgba[4])
{
    std::vector<FrameText>& texts = frameTexts();
    if (!texts.empty()) texts.back().continuable = false;
    mark(Mark::text, static_cast<GLfloat>(texts.size()));
    texts.emplace_back();
    FrameText& text = texts.back();
    std::memcpy(text.position, position, sizeof text.position);
    std::memcpy(text.rgba, rgba, sizeof text.rgba);
    return text;
}

// The text that characters of font in colour rgba at position continue, if the last one drawn
// ended there: consecutive characters are one string, as they read in the window.
FrameText* continued(const void* font, const GLfloat position[3], const GLfloat rgba[4])
{
    std::vector<FrameText>& texts = frameTexts();
    if (texts.empty()) return nullptr;
    FrameText& last = texts.back();
    if (!last.continuable || last.bitmapFont != font ||
        !std::equal(last.end, last.end + 3, position) ||
        !std::equal(last.rgba, last.rgba + 4, rgba))
        return nullptr;
    return &last;
}

// Takes the characters that font is about to draw at the raster position as text, draws them
// (which moves the raster position as GLUT does), and notes where the text now ends. With
// newlines (glutBitmapString's), a line after a newline starts under the first, a font's height
// lower, as GLUT places it.
template <typename Draw>
void takeBitmapText(const void* font, const unsigned char* characters, std::size_t count,
                    bool newlines, Draw&& draw)
{
    const BitmapFont* known = takingTexts() ? bitmapFont(font) : nullptr;
    GLfloat start[3];
    if (known == nullptr || !rasterPosition(start)) {
        draw();
        return;
    }
    GLfloat rgba[4];
    glGetFloatv(GL_CURRENT_RASTER_COLOR, rgba);
    static const auto height = nextDefinition<int (*)(void*)>("glutBitmapHeight");
    const auto lineHeight =
        static_cast<GLfloat>(height != nullptr ? height(const_cast<void*>(font)) : known->size);
    FrameText* text = continued(font, start, rgba);
    GLfloat line[3] = {start[0], start[1], start[2]};
    for (std::size_t i = 0; i < count; ++i) {
        if (newlines && characters[i] == '\n') {
            text = nullptr;
            line[1] -= lineHeight;
            continue;
        }
        std::string letter;
        appendLatin1(letter, characters[i]);
        if (letter.empty()) continue;
        if (text == nullptr) {
            text = &newText(line, rgba);
            text->fontName = known->name;
            text->pixelHeight = known->size;
            text->bitmapFont = font;
        }
        text->utf8 += letter;
    }
    // The glyphs' bitmaps are text already; marked so, they are not counted as left out.
    mark(Mark::inText, 1);
    draw();
    mark(Mark::inText, 0);
    if (text != nullptr) text->continuable = rasterPosition(text->end);
}

}  // namespace

std::vector<FrameText>& frameTexts()
{
    static std::vector<FrameText> texts;
    return texts;
}

bool& takingTexts()
{
    static bool taking = false;
    return taking;
}

extern "C" {

void orvandelVectorText(const char* utf8, const char* fontName, int pixelHeight,
                        const float rgba[4])
{
    GLfloat position[3];
    if (!takingTexts() || utf8 == nullptr || !rasterPosition(position)) return;
    GLfloat colour[4];
    if (rgba != nullptr) std::memcpy(colour, rgba, sizeof colour);
    else glGetFloatv(GL_CURRENT_RASTER_COLOR, colour);
    FrameText& text = newText(position, colour);
    text.utf8 = utf8;
    text.fontName = fontName != nullptr ? fontName : "Helvetica";
    text.pixelHeight = pixelHeight;
}

void glutBitmapCharacter(void* font, int character)
{
    static const auto real = nextDefinition<void (*)(void*, int)>("glutBitmapCharacter");
    const auto c = static_cast<unsigned char>(character);
    takeBitmapText(font, &c, character >= 1 && character <= 255 ? 1 : 0, false,
                   [&] { real(font, character); });
}

void glutBitmapString(void* font, const unsigned char* string)
{
    static const auto real =
        nextDefinition<void (*)(void*, const unsigned char*)>("glutBitmapString");
    const std::size_t count =
        string != nullptr ? std::strlen(reinterpret_cast<const char*>(string)) : 0;
    takeBitmapText(font, string, count, true, [&] { real(font, string); });
}

}  // extern "C"

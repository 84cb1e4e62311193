// Fonts from files: the default font and its metrics, and one message and an empty record for
// every file that is not a font, or a size that is not drawn.
#include "scratch.h"
#include "text/text.h"

namespace {

// Each test gets a temporary folder named after the test and the process id. SetUp empties it and
// TearDown removes it, so cases cannot see each other's files.
class FontFiles : public ScratchFiles {};

TEST_F(FontFiles, TheDefaultFontLoadsByNameWithItsMetricsAndAsciiInTheAtlas)
{
    Font font;
    // loadDefaultFont loads the file from defaultFontPath(), which the bad-file test reads as its
    // source of good bytes.
    const FontResult result = loadDefaultFont(24, font);
    ASSERT_TRUE(result.ok) << result.message;
    EXPECT_EQ(font.name, "DejaVu Sans");
    EXPECT_EQ(font.pixelHeight, 24);
    // The ascent above the baseline and the descent below it must together span exactly the
    // requested 24 pixels, while textHeight may come out taller.
    EXPECT_EQ(font.ascent - font.descent, 24);
    EXPECT_GE(textHeight(font), 24);
    // The box first, then the printable ASCII characters, in order.
    ASSERT_EQ(font.glyphs.size(), 1u + 95u);
    EXPECT_EQ(font.glyphs[0].codepoint, -1);
    EXPECT_EQ(font.glyphs[0].glyph, 0);
    EXPECT_EQ(font.glyphs[1].codepoint, ' ');
    EXPECT_EQ(font.glyphs.back().codepoint, '~');
    EXPECT_EQ(font.texture, 0u) << "no GL until drawn";
    EXPECT_EQ(textWidth("", font), 0);
    // The test expects two i's to measure exactly twice one, so nothing between this pair may
    // change the sum.
    EXPECT_EQ(textWidth("ii", font), textWidth("i", font) * 2);
}

TEST_F(FontFiles, EveryBadFileOrSizeGetsOneMessageNamingItAndAnEmptyRecord)
{
    // These bytes are the source of the truncated copies below. The size check keeps the 40-byte
    // prefix and the half-file cut meaningful.
    const std::string dejavu = readBytes(defaultFontPath());
    ASSERT_GT(dejavu.size(), 10000u);
    // A directory with a font's name, so the loader meets something that exists but is not a
    // regular file.
    std::filesystem::create_directories(folder / "folder.ttf");
    const struct {
        std::string path;
        int pixelHeight;
        std::string message;  // after "path: "
    } cases[] = {
        {path("missing.ttf"), 20, "No such file or directory"},
        {path("folder.ttf"), 20, "is a directory, not a font file"},
        {write("empty.ttf", ""), 20, "empty file"},
        {sized("oversized.ttf", (64u << 20) + 1), 20,
         "67108865 bytes, more than 67108864 (the most that is read)"},
        {write("short.ttf", "abc"), 20, "truncated: too short for a font"},
        {write("text.ttf", "this is plainly not a font file\n"), 20,
         "not a TrueType or OpenType font"},
        {write("picture.ttf", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)), 20,
         "not a TrueType or OpenType font"},
        {write("directory.ttf", dejavu.substr(0, 40)), 20, "truncated in its table directory"},
        {write("half.ttf", dejavu.substr(0, dejavu.size() / 2)), 20, "truncated: its table '"},
        {write("whole.ttf", dejavu), 0, "a pixel height of 0 (1 to 512 are drawn)"},
        {write("whole.ttf", dejavu), 513, "a pixel height of 513 (1 to 512 are drawn)"},
    };
    for (const auto& c : cases) {
        Font font;
        // Each case starts from a loaded font, so the checks below show that a failure empties a
        // filled record rather than leaving a fresh one untouched. The oversized case is one byte
        // over 64 << 20 = 67108864, and the pixel heights 0 and 513 fall just outside 1 to 512.
        ASSERT_TRUE(loadDefaultFont(12, font).ok);  // what a failure must empty
        const FontResult result = loadFont(c.path, c.pixelHeight, font);
        EXPECT_FALSE(result.ok) << c.path;
        // rfind with position 0 is a starts-with test: the message must begin with the path, ": "
        // and the expected text. It may go on, as half.ttf does after "its table '".
        EXPECT_EQ(result.message.rfind(c.path + ": " + c.message, 0), 0u)
            << c.path << " said: " << result.message;
        EXPECT_EQ(result.message.find('\n'), std::string::npos) << "one line";
        EXPECT_TRUE(font.file.empty() && font.glyphs.empty() && font.atlas.empty()) << c.path;
        EXPECT_EQ(font.pixelHeight, 0);
        EXPECT_EQ(textWidth("abc", font), 0) << "an empty font measures nothing";
    }
}

// The expected lists show one U+FFFD per offending byte. C0 AF gives two, the surrogate's three
// bytes give three, and the four bytes past U+10FFFF give four. Decoding resumes at the next byte,
// so "\x80z" still yields 'z'.
TEST_F(FontFiles, Utf8DecodesStrictlyWithOneReplacementABadByte)
{
    const struct {
        std::string text;
        std::vector<int> points;
    } cases[] = {
        {"a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {'a', 0xE9, 0x20AC, 0x1F600}},
        {"\xC3", {0xFFFD}},                                      // cut short
        {"\xC0\xAF", {0xFFFD, 0xFFFD}},                          // overlong '/'
        {"\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}},              // a surrogate
        {"\xF4\x90\x80\x80", {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD}},  // past U+10FFFF
        {"\x80z", {0xFFFD, 'z'}},                                // a lone continuation byte
    };
    for (const auto& c : cases) EXPECT_EQ(utf8CodePoints(c.text), c.points) << c.text;
}

}  // namespace

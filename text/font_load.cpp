// Fonts from files. stb_truetype trusts the file's offsets, so the table directory is checked
// against the file's size before it sees the bytes: a truncated or foreign file gets a message.
#include "font_atlas.h"

#include "model/file_bytes.h"

#include <cmath>
#include <cstdint>
#include <new>

namespace {

// More than any font file a drawing takes (DejaVu Sans is 0.7 MiB; large CJK fonts are 20).
const long long fontFileLimit = 64LL << 20;

// Reads the four bytes from at as one unsigned big-endian number, so bytes 00 01 00 00 give
// 0x00010000; the caller checks that all four lie inside b.
std::uint32_t bigEndian32(const std::string& b, std::size_t at)
{
    return std::uint32_t(static_cast<unsigned char>(b[at])) << 24 |
           std::uint32_t(static_cast<unsigned char>(b[at + 1])) << 16 |
           std::uint32_t(static_cast<unsigned char>(b[at + 2])) << 8 |
           std::uint32_t(static_cast<unsigned char>(b[at + 3]));
}

// What is wrong with the font's table directory at offset, empty when every table lies inside
// the file.
std::string directoryProblem(const std::string& bytes, std::size_t offset)
{
    const std::size_t size = bytes.size();
    // The directory's header takes 12 bytes: the 4-byte version, then the 2-byte table count, then
    // fields this check does not read.
    if (offset + 12 > size) return "truncated: no table directory";
    const std::uint32_t version = bigEndian32(bytes, offset);
    if (version != 0x00010000 && version != 0x74727565 /* true */ &&
        version != 0x4F54544F /* OTTO */)
        return "not a TrueType or OpenType font";
    // The table count is a big-endian 16-bit number, so it is at most 65535.
    const std::size_t tables = static_cast<unsigned char>(bytes[offset + 4]) << 8 |
                               static_cast<unsigned char>(bytes[offset + 5]);
    if (tables == 0) return "a font with no tables";
    // Each table record is 16 bytes, with its tag first, its start at 8 and its length at 12; ten
    // tables need 12 + 160 = 172 bytes from offset.
    if (offset + 12 + 16 * tables > size) return "truncated in its table directory";
    for (std::size_t i = 0; i < tables; ++i) {
        const std::size_t record = offset + 12 + 16 * i;
        // Start and length are widened to 64 bits, so their sum cannot wrap: 0xFFFFFFF0 + 0x20
        // stays past the end instead of turning small.
        const std::uint64_t start = bigEndian32(bytes, record + 8);
        const std::uint64_t length = bigEndian32(bytes, record + 12);
        if (start + length > size) {
            return "truncated: its table '" + bytes.substr(record, 4) + "' runs past the end";
        }
    }
    return {};
}

std::string fontProblem(const std::string& bytes)
{
    // Twelve bytes hold the smallest directory header, so anything shorter is turned away before
    // any offset is read.
    if (bytes.size() < 12) return bytes.empty() ? "empty file" : "truncated: too short for a font";
    std::size_t offset = 0;
    if (bytes.compare(0, 4, "ttcf") == 0) {  // a collection: its first font
        // A collection keeps its font count at 8 and the first font's offset at 12 to 15, which is
        // why 16 bytes are needed; directoryProblem then checks that offset against the size.
        const std::size_t count = bigEndian32(bytes, 8);
        if (count == 0 || bytes.size() < 16) return "truncated: a font collection with no font";
        offset = bigEndian32(bytes, 12);
    }
    return directoryProblem(bytes, offset);
}

// The family name the font gives itself in English (Windows' UTF-16 names; its ASCII), or "".
std::string familyName(const stbtt_fontinfo& info, const std::vector<unsigned char>& file)
{
    int length = 0;
    const char* name = stbtt_GetFontNameString(&info, &length, STBTT_PLATFORM_ID_MICROSOFT,
                                               STBTT_MS_EID_UNICODE_BMP, STBTT_MS_LANG_ENGLISH, 1);
    const auto* begin = reinterpret_cast<const unsigned char*>(name);
    // The name is used only if all its bytes lie inside the font's own bytes.
    if (name == nullptr || begin < file.data() || begin + length > file.data() + file.size())
        return {};
    std::string family;
    // The name is read as big-endian UTF-16 units of two bytes, and an odd last byte is dropped;
    // any unit outside printable ASCII gives "", so the load falls back on the file's name.
    for (int i = 0; i + 1 < length; i += 2) {
        const int unit = begin[i] << 8 | begin[i + 1];
        if (unit < 32 || unit > 126) return {};
        family.push_back(static_cast<char>(unit));
    }
    return family;
}

std::string baseName(const std::string& path)
{
    // Either slash ends a folder, so both "/a/b.ttf" and "C:\\f\\b.ttf" give "b.ttf".
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string loadInto(const std::string& path, int pixelHeight, Font& font)
{
    if (pixelHeight < 1 || pixelHeight > fontPixelHeightCapacity)
        return "a pixel height of " + std::to_string(pixelHeight) + " (1 to " +
               std::to_string(fontPixelHeightCapacity) + " are drawn)";
    std::string bytes;
    std::string problem = readFileBytes(path, fileKind("a font file", fontFileLimit), bytes);
    if (!problem.empty()) return problem;
    problem = fontProblem(bytes);
    if (!problem.empty()) return problem;
    // The bytes are kept only after fontProblem passes them, so stb_truetype reads only tables
    // that lie inside the file.
    font.file.assign(bytes.begin(), bytes.end());
    stbtt_fontinfo info{};
    if (!openFontInfo(font, info)) return "not a font that can be read (tables missing)";
    font.pixelHeight = pixelHeight;
    font.scale = stbtt_ScaleForPixelHeight(&info, static_cast<float>(pixelHeight));
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    font.ascent = static_cast<int>(std::lround(static_cast<float>(ascent) * font.scale));
    font.descent = static_cast<int>(std::lround(static_cast<float>(descent) * font.scale));
    font.lineGap = static_cast<int>(std::lround(static_cast<float>(lineGap) * font.scale));
    font.name = familyName(info, font.file);
    if (font.name.empty()) font.name = baseName(path);
    // The reset puts the missing-glyph box at index 0 before the ASCII loop, so that space lands
    // at 1 and each character c lands at c - 31, where asciiGlyphIndex looks.
    resetFontAtlas(font, info);
    // The record is marked as set up from the info just opened, so the loop below does not parse
    // the file again.
    FontFile file{&font, info, 1};
    for (int c = 32; c < 127; ++c) fontGlyphIndex(font, file, c);
    return {};
}

}  // namespace

FontResult loadFont(const std::string& path, int pixelHeight, Font& font)
{
    // Unloading first frees the texture of any earlier font in this record.
    unloadFont(font);
    std::string problem;
    try {
        problem = loadInto(path, pixelHeight, font);
    } catch (const std::bad_alloc&) {
        problem = "out of memory";
    }
    if (problem.empty()) return {true, {}};
    // Unloading again after a failure leaves no half-filled file, metrics or glyphs behind.
    unloadFont(font);
    return {false, path + ": " + problem};
}

// A frame's text as a page's format takes it (page_text.h).
#include "page_text.h"

#include <gl2ps.h>

#include <cstdint>

namespace {

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// The character that the UTF-8 sequence at i encodes, with i moved past it; -1 for bytes that
// are not a whole sequence (i moved past the first).
std::int32_t decodeAt(const std::string& utf8, std::size_t& i)
{
    const auto lead = static_cast<unsigned char>(utf8[i++]);
    if (lead < 0x80) return lead;
    const int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
    if (more < 0 || i + static_cast<std::size_t>(more) > utf8.size()) return -1;
    std::int32_t c = lead & (0x3F >> more);
    for (int k = 0; k < more; ++k) {
        const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
        if ((next & 0xC0) != 0x80) return -1;
        c = (c << 6) | (next & 0x3F);
    }
    i += static_cast<std::size_t>(more);
    return c;
}

// PDF's MacRomanEncoding, which gl2ps gives its fonts: the character of each byte from 0x80 on.
// 0 where PDF's table has no glyph of Mac OS's (its symbols, and the currency sign where Mac OS
// now has the euro).
constexpr std::int32_t macRoman[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3,
    0x00E5, 0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3,
    0x00A7, 0x2022, 0x00B6, 0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x0000, 0x00C6, 0x00D8,
    0x0000, 0x00B1, 0x0000, 0x0000, 0x00A5, 0x00B5, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x00AA,
    0x00BA, 0x0000, 0x00E6, 0x00F8, 0x00BF, 0x00A1, 0x00AC, 0x0000, 0x0192, 0x0000, 0x0000, 0x00AB,
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D,
    0x2018, 0x2019, 0x00F7, 0x0000, 0x00FF, 0x0178, 0x2044, 0x0000, 0x2039, 0x203A, 0xFB01, 0xFB02,
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1, 0x00CB, 0x00C8, 0x00CD, 0x00CE,
    0x00CF, 0x00CC, 0x00D3, 0x00D4, 0x0000, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

// The byte for c in the format's fonts, or '?' where they have none: EPS's standard encoding
// holds ASCII alone.
char pageByte(std::int32_t c, int format)
{
    if (c >= 0 && c < 0x80) return static_cast<char>(c);
    if (format == GL2PS_PDF && c > 0)
        for (int b = 0; b < 128; ++b)
            if (macRoman[b] == c) return static_cast<char>(0x80 + b);
    return '?';
}

}  // namespace

std::string pageFont(const std::string& fontName, int format)
{
    if (format == GL2PS_SVG) return fontName;
    if (contains(fontName, "Courier") || contains(fontName, "Mono")) return "Courier";
    if (contains(fontName, "Times") || (contains(fontName, "Serif") && !contains(fontName, "Sans")))
        return "Times-Roman";
    return "Helvetica";
}

std::string pageString(const std::string& utf8, int format)
{
    std::string out;
    if (format == GL2PS_SVG) {
        for (const char c : utf8) {
            if (c == '&') out += "&amp;";
            else if (c == '<') out += "&lt;";
            else if (c == '>') out += "&gt;";
            else out += c;
        }
        return out;
    }
    for (std::size_t i = 0; i < utf8.size();) {
        const char c = pageByte(decodeAt(utf8, i), format);
        if (c == '(' || c == ')' || c == '\\') out += '\\';
        out += c;
    }
    return out;
}

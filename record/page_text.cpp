// A frame's text as a page's format takes it (page_text.h).
#include "page_text.h"

#include <gl2ps.h>

namespace {

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// The Latin-1 character that the UTF-8 sequence at i starts, or '?' for one beyond Latin-1;
// i is left on the sequence's last byte.
unsigned char latin1At(const std::string& utf8, std::size_t& i)
{
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead < 0x80) return lead;
    std::size_t end = i + 1;
    while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) ++end;
    const bool twoBytes = end == i + 2;
    const auto next = twoBytes ? static_cast<unsigned char>(utf8[i + 1]) : 0;
    i = end - 1;
    if (twoBytes && (lead == 0xC2 || lead == 0xC3))
        return static_cast<unsigned char>(((lead & 0x03) << 6) | (next & 0x3F));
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
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const unsigned char c = latin1At(utf8, i);
        if (c == '(' || c == ')' || c == '\\') out += '\\';
        out += static_cast<char>(c);
    }
    return out;
}

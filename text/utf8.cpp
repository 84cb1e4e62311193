// UTF-8 decoding: strict (no overlong forms, no surrogates, nothing past U+10FFFF), so that what
// is drawn is what the text says and a bad byte shows as U+FFFD where it stands.
#include "utf8.h"

#include "text.h"

namespace {

const int replacement = 0xFFFD;

bool continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

std::vector<int> utf8CodePoints(const std::string& text)
{
    std::vector<int> points;
    decodeUtf8(text, points);
    return points;
}

void decodeUtf8(const std::string& text, std::vector<int>& points)
{
    points.clear();
    points.reserve(text.size());
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        const auto lead = static_cast<unsigned char>(text[i]);
        int length = 0;
        int point = 0;
        int least = 0;  // the smallest code point of this length: below it is overlong
        if (lead < 0x80) {
            points.push_back(lead);
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0) {
            length = 2, point = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, point = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, point = lead & 0x07, least = 0x10000;
        }
        bool good = length > 0 && i + length <= n;
        for (int k = 1; good && k < length; ++k) {
            const auto byte = static_cast<unsigned char>(text[i + k]);
            good = continuation(byte);
            point = (point << 6) | (byte & 0x3F);
        }
        good = good && point >= least && point <= 0x10FFFF && !(point >= 0xD800 && point <= 0xDFFF);
        if (good) {
            points.push_back(point);
            i += length;
        } else {
            points.push_back(replacement);
            ++i;
        }
    }
}

/*
 * Checks and converts the words of the text model files, and builds their messages. isNumber vets
 * a token's shape first, so parseFloat hands strtod only plain decimals, never hex, "inf" or "nan"
 * forms. parseInt gathers digits itself and stops once the value passes the largest int. shown and
 * quoted make a token short and printable for messages that atLine prefixes with their line.
 */
#include "model/polygons.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Digits from p on; returns past the last.
const char* skipDigits(const char* p, const char* end)
{
    while (p < end && isDigit(*p)) ++p;
    return p;
}

}  // namespace

bool isNumber(const char* begin, const char* end)
{
    const char* p = begin;
    if (p < end && (*p == '+' || *p == '-')) ++p;
    const char* whole = p;
    p = skipDigits(p, end);
    bool digits = p > whole;
    if (p < end && *p == '.') {
        const char* fraction = ++p;
        p = skipDigits(p, end);
        digits = digits || p > fraction;
    }
    // A sign or a point alone has no digits: "-." fails, while "5." and ".5" pass.
    if (!digits) return false;
    if (p < end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p < end && (*p == '+' || *p == '-')) ++p;
        const char* exponent = p;
        p = skipDigits(p, end);
        // A longer exponent is out of float's range anyway, and would overflow a reader that
        // gathers it in an int.
        if (p == exponent || p - exponent > 4) return false;
    }
    // Anything left over fails the whole token, as "1.5x" does.
    return p == end;
}

bool parseFloat(const char* begin, const char* end, float& value)
{
    constexpr int longest = 63;
    // strtod needs a terminated string, which the token is not; a token over 63 bytes is refused,
    // so the copy always fits text with its terminator.
    if (end - begin > longest || !isNumber(begin, end)) return false;
    char text[longest + 1];
    const auto length = static_cast<std::size_t>(end - begin);
    std::memcpy(text, begin, length);
    text[length] = '\0';
    // Read as a double, then narrowed: "1e39" passes isNumber but is infinite as a float, and
    // isfinite refuses it.
    value = static_cast<float>(std::strtod(text, nullptr));
    return std::isfinite(value);
}

Integer parseInt(const char* begin, const char* end, int& value)
{
    const char* p = begin;
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '+' || *p == '-')) ++p;
    if (p == end || skipDigits(p, end) != end) return Integer::malformed;
    // Up to the largest int, the same either way so that any value can be negated.
    long long v = 0;
    for (; p < end; ++p) {
        v = v * 10 + (*p - '0');
        // The check runs after each digit, so v passes the limit by at most one digit and the long
        // long cannot overflow: "2147483648" stops at its last digit.
        if (v > std::numeric_limits<int>::max()) return Integer::outOfRange;
    }
    value = static_cast<int>(negative ? -v : v);
    return Integer::ok;
}

Problem atLine(int line, const std::string& what)
{
    return "line " + std::to_string(line) + ": " + what;
}

std::string shown(const char* begin, const char* end)
{
    constexpr int longest = 24;
    std::string s;
    for (const char* p = begin; p < end && p < begin + longest; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c < 0x7f) {
            s += static_cast<char>(c);
        } else {
            char hex[5];
            // A byte outside printable ASCII becomes four characters, a tab as \x09; hex holds
            // them and the terminator.
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            s += hex;
        }
    }
    // A 30-byte token shows its first 24 bytes, then "...".
    if (end - begin > longest) s += "...";
    return s;
}

std::string quoted(const char* begin, const char* end) { return "\"" + shown(begin, end) + "\""; }

const char* pastByteOrderMark(const std::string& bytes)
{
    // A file shorter than three bytes compares unequal and starts at its first byte.
    return bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? bytes.data() + 3 : bytes.data();
}

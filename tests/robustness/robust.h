// Shared by the robustness tests: the call-stream fixture and literal streams of the call
// tests, and a comparison of streams bit for bit, under which a NaN equals the same NaN.
#pragma once

#include "allocation.h"
#include "calls/expect.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>

namespace robust {

using expect::Stream;

const float qNaN = std::numeric_limits<float>::quiet_NaN();
const float infinity = std::numeric_limits<float>::infinity();

// The bits of a double, for comparisons that tell NaNs, zeros and infinities apart.
inline std::uint64_t bitsOf(double d)
{
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
}

// The bits of a float.
inline std::uint32_t bitsOf(float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// A float with the given bits.
inline float floatWithBits(std::uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

inline bool sameCallBits(const Call& a, const Call& b)
{
    if (a.name != b.name || a.text != b.text || a.function != b.function) return false;
    if (a.args.size() != b.args.size()) return false;
    for (std::size_t i = 0; i < a.args.size(); ++i)
        if (bitsOf(a.args[i]) != bitsOf(b.args[i])) return false;
    return true;
}

// Like expect::sameStream, but every argument compared by its bits. Use with
// EXPECT_PRED_FORMAT2(robust::sameBits, actual, expected).
inline ::testing::AssertionResult sameBits(const char* actualText, const char* expectedText,
                                           const Stream& actual, const Stream& expected)
{
    std::size_t i = 0;
    while (i < actual.size() && i < expected.size() && sameCallBits(actual[i], expected[i])) ++i;
    if (i == actual.size() && i == expected.size()) return ::testing::AssertionSuccess();
    std::ostringstream out;
    out << actualText << " (" << actual.size() << " calls) differs bitwise from " << expectedText
        << " (" << expected.size() << " calls) first at call #" << i << ":\n  actual   ";
    if (i < actual.size()) out << actual[i];
    else out << "(end of stream)";
    out << "\n  expected ";
    if (i < expected.size()) out << expected[i];
    else out << "(end of stream)";
    return ::testing::AssertionFailure() << out.str();
}

// The call-stream fixture: an empty recording and the globals as at start-up.
using RobustTest = expect::CallStreamTest;

}  // namespace robust

// Shared by the robustness tests: the call-stream fixture and literal streams of the call
// tests, and a comparison of streams bit for bit, under which a NaN equals the same NaN.
#pragma once

#include "allocation.h"
#include "calls/expect.h"
#include "support/bits.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>

namespace robust {

using expect::Stream;

const float qNaN = std::numeric_limits<float>::quiet_NaN();
const float infinity = std::numeric_limits<float>::infinity();

// Like expect::sameStream, but every argument compared by its bits. Use with
// EXPECT_PRED_FORMAT2(robust::sameBits, actual, expected).
inline ::testing::AssertionResult sameBits(const char* actualText, const char* expectedText,
                                           const Stream& actual, const Stream& expected)
{
    std::size_t i = 0;
    while (i < actual.size() && i < expected.size() && ::sameBits(actual[i], expected[i])) ++i;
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

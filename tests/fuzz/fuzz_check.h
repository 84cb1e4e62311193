// What the fuzz targets share: any bit pattern as a float, a check that ends the run with a
// message (libFuzzer then keeps the input), and recorded streams compared bit for bit.
#pragma once

#include "recorder.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

namespace fuzz {

inline float floatOf(std::uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

inline std::uint64_t bitsOf(double d)
{
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
}

inline void check(bool ok, const char* what)
{
    if (ok) return;
    std::fprintf(stderr, "check failed: %s\n", what);
    std::abort();
}

// Aborts, showing the first call that differs, unless the streams match bit for bit.
inline void checkStream(const std::vector<Call>& actual, const std::vector<Call>& expected,
                        const char* what)
{
    std::size_t i = 0;
    auto same = [](const Call& a, const Call& b) {
        if (a.name != b.name || a.args.size() != b.args.size()) return false;
        for (std::size_t k = 0; k < a.args.size(); ++k)
            if (bitsOf(a.args[k]) != bitsOf(b.args[k])) return false;
        return true;
    };
    while (i < actual.size() && i < expected.size() && same(actual[i], expected[i])) ++i;
    if (i == actual.size() && i == expected.size()) return;
    std::cerr << what << ": streams of " << actual.size() << " and " << expected.size()
              << " calls differ first at call #" << i << "\n  actual   ";
    if (i < actual.size()) std::cerr << actual[i];
    std::cerr << "\n  expected ";
    if (i < expected.size()) std::cerr << expected[i];
    std::cerr << "\n";
    std::abort();
}

}  // namespace fuzz

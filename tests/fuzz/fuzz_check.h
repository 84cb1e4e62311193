// What the fuzz targets share: any bit pattern as a float, a check that ends the run with a
// message (libFuzzer then keeps the input), and recorded streams compared bit for bit.
#pragma once

#include "recorder.h"
#include "support/bits.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

namespace fuzz {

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
    while (i < actual.size() && i < expected.size() && sameBits(actual[i], expected[i])) ++i;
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

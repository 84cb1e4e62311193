// The free store as robustness_tests sees it: every block counted while it lives, and array
// requests above a fixed ceiling refused with std::bad_alloc, so that a huge count fails the
// same way on any machine, with any overcommit setting and under AddressSanitizer (whose own
// operator new ends the process instead of throwing).
#pragma once

#include <cstddef>

namespace robust {

// Array requests above this many bytes are refused: far more than any test draws, far less
// than INT_MAX points.
constexpr std::size_t arrayCeiling = std::size_t(1) << 30;

struct AllocationCounts {
    long live = 0;                  // blocks obtained and not yet released, of every kind
    long liveArrays = 0;            // of those, the ones from operator new[]
    long arrayRequests = 0;         // calls of operator new[], refused ones included
    long refusedArrays = 0;         // operator new[] calls that threw
    std::size_t lastArraySize = 0;  // bytes asked for by the last operator new[]
};

// The counts since the program started.
AllocationCounts allocationCounts();

}  // namespace robust

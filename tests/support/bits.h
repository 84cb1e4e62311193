// Floats and doubles by their bits, and recorded calls compared bit for bit: NaNs, signed zeros
// and infinities are told apart, and a NaN equals the same NaN.
#pragma once

#include "recorder.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// The bits of a float.
inline std::uint32_t bitsOf(float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// The bits of a double.
inline std::uint64_t bitsOf(double d)
{
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
}

// A float with the given bits.
inline float floatWithBits(std::uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// The same call, every argument compared by its bits.
inline bool sameBits(const Call& a, const Call& b)
{
    if (a.name != b.name || a.text != b.text || a.function != b.function) return false;
    if (a.args.size() != b.args.size()) return false;
    for (std::size_t i = 0; i < a.args.size(); ++i)
        if (bitsOf(a.args[i]) != bitsOf(b.args[i])) return false;
    return true;
}

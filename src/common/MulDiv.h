#pragma once
#include <cmath>
#include <cstdint>

// a × b / c in 64 bits, rounded to the nearest integer with halves away from zero.
// A divisor of 0 gives -1.
inline int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    const std::int64_t n = std::int64_t(a) * b;
    const std::int64_t q = (std::llabs(n) * 2 + std::llabs(c)) / (std::llabs(c) * 2);
    return int((n < 0) != (c < 0) ? -q : q);
}

// A floating-point value to the nearest integer, halves to even.
inline int RoundHalfEven(double v)
{
    return int(std::nearbyint(v));
}

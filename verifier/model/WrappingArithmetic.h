#pragma once
#include <cstdint>

// 32-bit two's-complement arithmetic of model values: sums, products and
// negations wrap on overflow, and INT_MIN / -1 gives INT_MIN with remainder
// 0 instead of trapping. Every evaluator of model code uses these.
namespace wrapping {

inline int32_t plus(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

inline int32_t times(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}

inline int32_t negate(int32_t a)
{
    return static_cast<int32_t>(0u - static_cast<uint32_t>(a));
}

// Quotient truncated toward zero; `b` is not 0.
inline int32_t quotient(int32_t a, int32_t b)
{
    return b == -1 ? negate(a) : a / b;
}

// Remainder with the sign of `a`; `b` is not 0.
inline int32_t remainder(int32_t a, int32_t b)
{
    return b == -1 ? 0 : a % b;
}

// a shifted left by `count` mod 32.
inline int32_t shiftLeft(int32_t a, int32_t count)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) << (count & 31));
}

// a shifted right by `count` mod 32, filling with the sign.
inline int32_t shiftRight(int32_t a, int32_t count)
{
    return a >> (count & 31);
}

} // namespace wrapping

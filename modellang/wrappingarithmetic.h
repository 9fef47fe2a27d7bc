#pragma once
#include <cstdint>

// The 32-bit two's-complement arithmetic of model values, the one
// definition that every evaluator of model code uses (the constant
// interpreter, the bytecode interpreter and its direct form): sums,
// products and negations wrap on overflow, and INT_MIN / -1 gives INT_MIN
// with remainder 0 instead of trapping. A truth value is 1 or 0, and any
// operand other than 0 is true.
//
// Each binary operation comes with the refusal named beside it in
// binaryoperators.def: the operands it has no value for. An operation's
// operands must not be refused.
namespace wrapping {

// Refusals: true for the operands an operation has no value for.
constexpr bool never(int32_t, int32_t)
{
    return false;
}
// A division or remainder by 0.
constexpr bool zeroDivisor(int32_t, int32_t divisor)
{
    return divisor == 0;
}
// A shift by a negative count.
constexpr bool negativeCount(int32_t, int32_t count)
{
    return count < 0;
}

inline int32_t plus(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

inline int32_t minus(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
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

// Bit by bit.
inline int32_t bitAnd(int32_t a, int32_t b)
{
    return a & b;
}
inline int32_t bitOr(int32_t a, int32_t b)
{
    return a | b;
}
inline int32_t bitXor(int32_t a, int32_t b)
{
    return a ^ b;
}

// On truth values.
inline int32_t logicalAnd(int32_t a, int32_t b)
{
    return (a != 0 && b != 0) ? 1 : 0;
}
inline int32_t logicalOr(int32_t a, int32_t b)
{
    return (a != 0 || b != 0) ? 1 : 0;
}
inline int32_t logicalNot(int32_t a)
{
    return a == 0 ? 1 : 0;
}

// The smaller and the greater operand.
inline int32_t minimum(int32_t a, int32_t b)
{
    return b < a ? b : a;
}
inline int32_t maximum(int32_t a, int32_t b)
{
    return b > a ? b : a;
}

// Comparisons: 1 when they hold, else 0.
inline int32_t less(int32_t a, int32_t b)
{
    return a < b ? 1 : 0;
}
inline int32_t lessOrEqual(int32_t a, int32_t b)
{
    return a <= b ? 1 : 0;
}
inline int32_t equal(int32_t a, int32_t b)
{
    return a == b ? 1 : 0;
}
inline int32_t notEqual(int32_t a, int32_t b)
{
    return a != b ? 1 : 0;
}
inline int32_t greaterOrEqual(int32_t a, int32_t b)
{
    return a >= b ? 1 : 0;
}
inline int32_t greater(int32_t a, int32_t b)
{
    return a > b ? 1 : 0;
}

} // namespace wrapping

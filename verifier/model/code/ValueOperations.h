#pragma once
#include <cstdint>

#include "verifier/model/WrappingArithmetic.h"

// What the bytecode's operations on values compute, defined once for both
// runners of model code: the interpreter (Program::run) and the direct form
// (DirectCode::run) call these, and differ only in how they fetch operands
// and dispatch.
//
// Values are 32-bit two's complement; sums, products and negations wrap.
// A truth value is 1 or 0, and any operand other than 0 is true. An
// operation that can fail takes the source line of its instruction and
// throws CannotEvaluateExpression naming it; the line is taken by
// reference so that it is read only then, and the loops load nothing for
// it on the way that succeeds.
namespace operation {

// The failures, out of line: they stay out of the dispatch loops.
[[noreturn, gnu::cold]] void refuseDivisionByZero(int line);
[[noreturn, gnu::cold]] void refuseNegativeLeftShift(int line);
[[noreturn, gnu::cold]] void refuseNegativeRightShift(int line);

// plus, mult, uminus: wrapping.
[[gnu::always_inline]] inline int32_t plus(int32_t a, int32_t b)
{
    return wrapping::plus(a, b);
}
[[gnu::always_inline]] inline int32_t times(int32_t a, int32_t b)
{
    return wrapping::times(a, b);
}
[[gnu::always_inline]] inline int32_t negate(int32_t a)
{
    return wrapping::negate(a);
}

// div: truncated toward zero, INT_MIN / -1 is INT_MIN. Throws "Division
// by zero at line <line>" when b is 0.
[[gnu::always_inline]] inline int32_t quotient(int32_t a, int32_t b, const int32_t& line)
{
    if (b == 0)
        refuseDivisionByZero(line);
    return wrapping::quotient(a, b);
}

// mod: with the sign of a, INT_MIN % -1 is 0. Throws "Division by zero at
// line <line>" when b is 0.
[[gnu::always_inline]] inline int32_t remainder(int32_t a, int32_t b, const int32_t& line)
{
    if (b == 0)
        refuseDivisionByZero(line);
    return wrapping::remainder(a, b);
}

// blsh: a shifted left by count mod 32. Throws "Left shift count is
// negative at line <line>" when count is below 0.
[[gnu::always_inline]] inline int32_t shiftLeft(int32_t a, int32_t count, const int32_t& line)
{
    if (count < 0)
        refuseNegativeLeftShift(line);
    return wrapping::shiftLeft(a, count);
}

// brsh: a shifted right by count mod 32, filling with its sign. Throws
// "Right shift count is negative at line <line>" when count is below 0.
[[gnu::always_inline]] inline int32_t shiftRight(int32_t a, int32_t count, const int32_t& line)
{
    if (count < 0)
        refuseNegativeRightShift(line);
    return wrapping::shiftRight(a, count);
}

// band, bor, bxor: bit by bit.
[[gnu::always_inline]] inline int32_t bitAnd(int32_t a, int32_t b)
{
    return a & b;
}
[[gnu::always_inline]] inline int32_t bitOr(int32_t a, int32_t b)
{
    return a | b;
}
[[gnu::always_inline]] inline int32_t bitXor(int32_t a, int32_t b)
{
    return a ^ b;
}

// land and lnot on truth values.
[[gnu::always_inline]] inline int32_t logicalAnd(int32_t a, int32_t b)
{
    return (a != 0 && b != 0) ? 1 : 0;
}
[[gnu::always_inline]] inline int32_t logicalNot(int32_t a)
{
    return a == 0 ? 1 : 0;
}

// lt, le, eq: 1 when the comparison holds, else 0.
[[gnu::always_inline]] inline int32_t less(int32_t a, int32_t b)
{
    return a < b ? 1 : 0;
}
[[gnu::always_inline]] inline int32_t lessOrEqual(int32_t a, int32_t b)
{
    return a <= b ? 1 : 0;
}
[[gnu::always_inline]] inline int32_t equal(int32_t a, int32_t b)
{
    return a == b ? 1 : 0;
}

// min, max: the smaller and the greater operand.
[[gnu::always_inline]] inline int32_t minimum(int32_t a, int32_t b)
{
    return b < a ? b : a;
}
[[gnu::always_inline]] inline int32_t maximum(int32_t a, int32_t b)
{
    return b > a ? b : a;
}

} // namespace operation

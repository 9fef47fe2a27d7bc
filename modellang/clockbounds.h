#pragma once

// Largest magnitude of a finite clock bound entering a zone (guards,
// invariants, resets, properties), so that the sums the closure forms stay
// clear of the infinity bound.
constexpr int MAX_CLOCK_CONSTANT = (1 << 28) - 1;

constexpr bool isClockConstant(long long value)
{
    return value >= -MAX_CLOCK_CONSTANT && value <= MAX_CLOCK_CONSTANT;
}

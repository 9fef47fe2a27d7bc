#pragma once
#include "base/Pointer.h"
#include "verifier/model/code/Expression.h"

#include <set>
#include <utility>

// One clock difference constraint x_i - x_j < bound (strict) or <= bound.
// Clocks and bound are run-time expressions (clock arrays, bounds over
// variables). The clock sets and the range describe what the expressions
// may yield, for the bound collection; evaluation does not read them.
struct Constraint
{
    Constraint(const base::Pointer<Expression>& i, const base::Pointer<Expression>& j,
               const base::Pointer<Expression>& bound, bool strict, std::set<unsigned> iClocks,
               std::set<unsigned> jClocks, std::pair<int, int> range);

    // x_j - x_i <= -bound for a strict constraint, < -bound for a non-strict
    // one. The bound is a new Product of a new Constant -1 and the old
    // bound; the range is (-highest, -lowest), saturating at INT_MAX.
    Constraint negated() const;

    base::Pointer<Expression> i;     // index of the first clock; 0 is the reference clock
    base::Pointer<Expression> j;     // index of the second clock
    base::Pointer<Expression> bound; // the integer bound
    bool strict;                     // true for <
    std::set<unsigned> iClocks;      // every index i may yield; empty for the reference clock
    std::set<unsigned> jClocks;      // the same for j
    std::pair<int, int> range;       // lowest and highest value of bound
};

// -value, with INT_MIN mapped to INT_MAX so that a range stays ordered.
int negateBoundSaturating(int value);

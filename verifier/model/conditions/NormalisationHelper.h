#pragma once
#include "modellang/expression.h"

// Rewrites the two sides of a clock comparison L op R into the form
// first - second op bound: normalise(L, true) and then normalise(R, false).
// Integer terms are moved into the bound (negated on the left side), clock
// terms become the first (left side) or the second (right side) clock; a
// later clock term on one side replaces an earlier one. An empty field means
// none: the reference clock for a clock, 0 for the bound.
class NormalisationHelper
{
public:
    // Adds the terms of a typed expression on the given side; the tree
    // passed in is never changed (new nodes are made for the bound). Sums
    // nested too deeply throw RuntimeError (see NestingGuard).
    void normalise(ORKA::expression_t e, bool positive);

    ORKA::expression_t first;
    ORKA::expression_t second;
    ORKA::expression_t bound;

private:
    int nesting = 0;
};

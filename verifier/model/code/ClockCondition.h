#pragma once
#include <cassert>
#include <cstdint>

#include "modellang/clockbounds.h"
#include "verifier/model/code/Variable.h"
#include "verifier/model/state/UnpackedRegion.h"

// The bytecode's clock condition (cexpr), defined once for the interpreter
// and the direct form (see ValueOperations.h).
namespace operation {

// Out of line: the failure stays out of the dispatch loops.
[[noreturn, gnu::cold]] void refuseClockBound();

// cexpr: 1 when some valuation of `zone` has x - y < bound (strict not 0)
// or x - y <= bound, else 0; x and y are the clock variables of the
// operands, read on `state`, whose values are clock indices of the zone.
// Without a zone (a recording view of a state) the condition is taken to
// hold, whatever the bound. A bound beyond the clock constants throws
// CannotEvaluateExpression "Clock bound out of range": its raw form would
// wrap into a wrong constraint.
[[gnu::always_inline]] inline int32_t clockCondition(const PublicState* state,
                                                     const UnpackedRegion* zone, const Variable* x,
                                                     const Variable* y, int32_t bound,
                                                     int32_t strict)
{
    if (zone == nullptr)
        return 1;
    if (!isClockConstant(bound))
        refuseClockBound();
    const uint32_t i = static_cast<uint32_t>(x->getValue(state));
    const uint32_t j = static_cast<uint32_t>(y->getValue(state));
    assert(i < zone->getDimension() && j < zone->getDimension());
    // Raw bounds: (c, <) is 2c, (c, <=) 2c + 1. It holds somewhere when the
    // whole zone has it, or the zone is not within its complement (y - x
    // against -c with the other strictness: 1 - raw).
    const int32_t raw = strict != 0 ? 2 * bound : 2 * bound + 1;
    return (zone->at(i, j) <= raw || zone->at(j, i) > 1 - raw) ? 1 : 0;
}

} // namespace operation

/*
 * Supplies what an atom needs beyond its own evaluation: filtering a list state by state and a
 * normal form of one conjunction. Composites override the appending step and the size, while the
 * limit check stays here.
 */
#include "verifier/model/conditions/TCTLExpression.h"

#include "verifier/model/exceptions.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/OwnedStates.h"

#include <limits>

void AbstractTCTLExpression::evaluateMulti(OwnedStateList& states) const
{
    states.dropIf([this](GlobalState* state) { return !evaluate(state); });
}

// Sixteen conjoined two-way disjunctions give 65536 conjunctions and just pass; seventeen give
// 131072 and throw.
void AbstractTCTLExpression::normalise(NormalForm& normalForm)
{
    // Checked before anything is built: k conjoined disjunctions expand to
    // 2^k conjunctions.
    if (normalFormSize() > NORMAL_FORM_LIMIT)
        throw RuntimeError("Property is too complex");
    appendNormalForm(normalForm);
}

void AbstractTCTLExpression::appendNormalForm(NormalForm& normalForm)
{
    normalForm.push_back({base::Pointer<TCTLExpression>(this)});
}

uint64_t addNormalFormSizes(uint64_t a, uint64_t b)
{
    // Compares with the maximum minus b, since a + b itself could wrap round to a small size and
    // slip under the limit.
    return a > std::numeric_limits<uint64_t>::max() - b ? std::numeric_limits<uint64_t>::max()
                                                        : a + b;
}

uint64_t multiplyNormalFormSizes(uint64_t a, uint64_t b)
{
    // The test for zero guards the division.
    if (a != 0 && b > std::numeric_limits<uint64_t>::max() / a)
        return std::numeric_limits<uint64_t>::max();
    return a * b;
}

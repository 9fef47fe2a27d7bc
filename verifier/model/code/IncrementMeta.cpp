/*
 * Bumps one meta value in place; the index must lie within the table.
 */
#include "verifier/model/code/IncrementMeta.h"

#include "verifier/model/state/PublicState.h"

int IncrementMeta::evaluate(PublicState* state) const
{
    state->getMetaReference()[index] += 1;
    return 0;
}

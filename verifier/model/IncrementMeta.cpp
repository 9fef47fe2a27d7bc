/*
 * Evaluation adds one to the state's meta value at index and returns 0.
 */
#include "verifier/model/IncrementMeta.h"

#include "verifier/model/PublicState.h"

int IncrementMeta::evaluate(PublicState* state) const
{
    state->getMetaReference()[index] += 1;
    return 0;
}

/*
 * Narrows each incoming state to a condition, before and after an optional delay, and passes on
 * those that survive.
 */
#include "verifier/check/liveness/ConvexDelayFilter.h"

#include <cassert>

#include "verifier/model/network/System.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/pipeline/keys.h"

void ConvexDelayFilter::setProperty(const int* key, const void* value)
{
    if (key == pipeline::EXPRESSION_KEY)
        condition = pipeline::EXPRESSION_KEY.read(value);
}

bool ConvexDelayFilter::tryPut(Transition* item)
{
    assert(item != nullptr && item->state != nullptr && sink != nullptr && condition);
    // Owns the state through every early return and exception below.
    OwnedState owned(item->state);
    GlobalState* state = owned.get();
    const System* own = state->getSystem();
    bool kept = condition->evaluate(state);
    if (kept && !own->isUrgentState(state) && own->committed(state) == 0 &&
        !own->hasUrgentEdges(state)) {
        // Delay drops the upper bounds, so the condition must cut the zone again.
        state->delayAction();
        kept = condition->evaluate(state);
    }
    if (!kept || !own->evalInvariant(state))
        return false;
    // Ownership is given up only here, after the last check, just before the sink takes the state.
    item->state = owned.release();
    return sink->tryPut(item);
}

pipeline::Connectable* createConvexDelayFilter()
{
    return new ConvexDelayFilter();
}

/*
 * Delays a successor's zone where the system allows it, then applies the invariants in place. An
 * owning handle holds the state meanwhile, so a failed invariant releases it on return.
 */
#include "verifier/search/successors/DelayFilter.h"

#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/pipeline/keys.h"

#include <cassert>

void DelayFilter::setProperty(const int* key, const void* value)
{
    if (key == pipeline::SYSTEM_KEY)
        system = pipeline::SYSTEM_KEY.read(value);
}

bool DelayFilter::tryPut(Transition* transition)
{
    assert(transition != nullptr && sink != nullptr);
    OwnedState owned(transition->state);
    GlobalState* state = owned.get();
    const System* own = state->getSystem();
    const bool mayDelay = !own->anyUrgentOrCommitted(state) && !own->hasUrgentEdges(state);
    if (mayDelay)
        state->delayAction();
    // Must follow the delay, which removes the upper bounds that the invariants put back.
    if (!own->evalInvariant(state))
        return false;
    transition->state = owned.release();
    return sink->tryPut(transition);
}

pipeline::Connectable* createDelayFilter()
{
    return new DelayFilter();
}

#include "verifier/search/successors/DelayFilter.h"

#include "verifier/model/state/GlobalState.h"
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
    GlobalState* state = transition->first;
    const System* own = state->getSystem();
    bool kept;
    try {
        const bool mayDelay =
            !own->anyUrgentOrCommitted(state) && !own->hasUrgentEdges(state);
        if (mayDelay)
            state->delayAction();
        kept = own->evalInvariant(state);
    } catch (...) {
        state->release();
        throw;
    }
    if (!kept) {
        state->release();
        return false;
    }
    return sink->tryPut(transition);
}

pipeline::Connectable* createDelayFilter()
{
    return new DelayFilter();
}

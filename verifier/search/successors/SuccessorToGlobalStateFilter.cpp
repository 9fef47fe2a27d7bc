#include "verifier/search/successors/SuccessorToGlobalStateFilter.h"

#include "verifier/model/VerificationOptions.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/pipeline/keys.h"

#include <cassert>

void SuccessorToGlobalStateFilter::setProperty(const int* key, const void* value)
{
    if (key == pipeline::SYSTEM_KEY)
        system = pipeline::SYSTEM_KEY.read(value);
}

bool SuccessorToGlobalStateFilter::tryPut(Transition* transition)
{
    assert(transition != nullptr && sink != nullptr && system);
    GlobalState* state = transition->state;
    if (spaceOpt == REDUCTION_NONE ||
        (spaceOpt == REDUCTION_COMMITTED && !system->anyCommitted(state)))
        state->saveFlag = 1;
    else
        state->saveFlag = system->noSave(transition->edges, state) ? 0 : 1;
    return sink->tryPut(state);
}

pipeline::Connectable* createSuccessorToGlobalStateFilter()
{
    return new SuccessorToGlobalStateFilter();
}

/*
 * Turns each successor transition into its bare state, with saveFlag set before the sink sees it.
 * Both filters share markSaved and differ in who owns the state during the put. The system must
 * arrive through setProperty before the first tryPut.
 */
#include "verifier/search/successors/SuccessorToGlobalStateFilter.h"

#include "verifier/model/VerificationOptions.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/pipeline/keys.h"

#include <cassert>

void markSaved(const System& system, const Transition& transition)
{
    GlobalState* state = transition.state;
    // Under REDUCTION_COMMITTED, a state with a committed process falls through to the noSave
    // test.
    if (spaceOpt == REDUCTION_NONE ||
        (spaceOpt == REDUCTION_COMMITTED && !system.anyCommitted(state)))
        state->saveFlag = 1;
    else
        state->saveFlag = system.noSave(transition.edges, state) ? 0 : 1;
}

void SuccessorToGlobalStateFilter::setProperty(const int* key, const void* value)
{
    if (key == pipeline::SYSTEM_KEY)
        system = pipeline::SYSTEM_KEY.read(value);
}

bool SuccessorToGlobalStateFilter::tryPut(Transition* transition)
{
    assert(transition != nullptr && sink != nullptr && system);
    // Ownership is taken before marking, so an exception from markSaved still releases the state.
    OwnedState state(transition->state);
    markSaved(*system, *transition);
    return sink->tryPut(std::move(state));
}

void SuccessorToBorrowedStateFilter::setProperty(const int* key, const void* value)
{
    if (key == pipeline::SYSTEM_KEY)
        system = pipeline::SYSTEM_KEY.read(value);
}

bool SuccessorToBorrowedStateFilter::tryPut(Transition* transition)
{
    assert(transition != nullptr && sink != nullptr && system);
    // The flag is written into the caller's own state, so it outlasts the put.
    markSaved(*system, *transition);
    return sink->tryPut(*transition->state);
}

pipeline::Connectable* createSuccessorToGlobalStateFilter()
{
    return new SuccessorToGlobalStateFilter();
}

pipeline::Connectable* createSuccessorToBorrowedStateFilter()
{
    return new SuccessorToBorrowedStateFilter();
}

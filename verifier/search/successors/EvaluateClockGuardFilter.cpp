/*
 * Narrows the state's zone by the edges' clock guards and forwards the transition if none fails.
 */
#include "verifier/search/successors/EvaluateClockGuardFilter.h"

#include "verifier/model/network/TransitionGuards.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/OwnedState.h"

#include <cassert>

bool EvaluateClockGuardFilter::tryPut(Transition* transition)
{
    assert(transition != nullptr && sink != nullptr);
    const ConstEdgeArray edges = transition->edges;
    OwnedState owned(transition->state);
    if (!evalTransitionClockGuards(owned.get(), edges.get()))
        return false;
    // Ownership returns to the item only here, so a failed guard releases the state.
    transition->state = owned.release();
    return sink->tryPut(transition);
}

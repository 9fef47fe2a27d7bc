/*
 * Passes on only transitions whose edges all satisfy their clock guards on the state.
 */
#include "verifier/search/EvaluateClockGuardFilter.h"

#include "verifier/model/Edge.h"
#include "verifier/model/GlobalState.h"

#include <cassert>

bool EvaluateClockGuardFilter::tryPut(Transition* transition)
{
    assert(transition != nullptr && sink != nullptr);
    const ConstEdgeArray edges = transition->second;
    for (size_t k = 0; edges[k] != nullptr; ++k)
        if (!edges[k]->evalClockGuards(transition->first))
        {
            // The state ends here, so it is released; the edges after the failing one are not
            // evaluated.
            transition->first->release();
            return false;
        }
    return sink->tryPut(transition);
}

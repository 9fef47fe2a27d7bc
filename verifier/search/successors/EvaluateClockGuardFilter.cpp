#include "verifier/search/successors/EvaluateClockGuardFilter.h"

#include "verifier/model/network/Edge.h"
#include "verifier/model/state/GlobalState.h"

#include <cassert>

bool EvaluateClockGuardFilter::tryPut(Transition* transition)
{
    assert(transition != nullptr && sink != nullptr);
    const ConstEdgeArray edges = transition->second;
    bool hold = true;
    try {
        for (size_t k = 0; hold && edges[k] != nullptr; ++k)
            hold = edges[k]->evalClockGuards(transition->first);
    } catch (...) {
        transition->first->release();
        throw;
    }
    if (!hold) {
        transition->first->release();
        return false;
    }
    return sink->tryPut(transition);
}

// Following one step of a stored trace through a transition filter.
#pragma once
#include "verifier/model/network/ConstEdgeArray.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/pipeline/AbstractFilter.h"
#include "verifier/search/transitions/Transition.h"

#include <cassert>

// Between a transition filter and a successor filter: passes on only the
// transition whose edges equal the selected step's (same edges, same order),
// labelled with the step's own array, and releases every other one. A step
// whose edges are no transition enabled in a state thus ends there.
class StepSelector : public pipeline::AbstractFilter<Transition, Transition>
{
public:
    // Interned; set before the first transition.
    void select(ConstEdgeArray edges) { wanted = edges; }

    bool tryPut(Transition* transition) override
    {
        assert(sink != nullptr && !wanted.isNull());
        if (!transition->edges.equals(wanted)) {
            transition->state->release();
            return false;
        }
        Transition step(transition->state, wanted);
        return sink->tryPut(&step);
    }

private:
    ConstEdgeArray wanted;
};

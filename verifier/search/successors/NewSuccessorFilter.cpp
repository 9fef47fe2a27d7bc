/*
 * Computes a transition's successor by changing the state in place. setProperty caches the two
 * system-wide assignments and the pruning settings; tryPut runs applyTransition under an owning
 * handle, so a failed guard, an evaluation error or too high a cost releases the state, and what
 * survives goes to the sink.
 */
#include "verifier/search/successors/NewSuccessorFilter.h"

#include "verifier/model/VerificationOptions.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/network/Edge.h"
#include "verifier/model/network/TransitionGuards.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/pipeline/keys.h"

#include <cassert>
#include <iostream>

void NewSuccessorFilter::setProperty(const int* key, const void* value)
{
    if (key == pipeline::SYSTEM_KEY) {
        system = pipeline::SYSTEM_KEY.read(value);
        preAssignment = system ? system->getPreAssignment() : base::Pointer<Expression>();
        postAssignment = system ? system->getPostAssignment() : base::Pointer<Expression>();
    } else if (key == pipeline::MINCOST_KEY) {
        assert(value != nullptr);
        pruningBound = *pipeline::MINCOST_KEY.read(value);
    } else if (key == pipeline::PRUNING_KEY)
        pruning = pipeline::PRUNING_KEY.read(value);
}

namespace {

// Steps 1 to 5 of the successor; false when a clock guard fails.
bool applyTransition(GlobalState* state, ConstEdgeArray edges, const Expression* pre,
                     const Expression* post)
{
    // Guards come first because they must see the clocks before the updates below reset them.
    if (!evalTransitionClockGuards(state, edges.get()))
        return false;
    for (size_t k = 0; edges[k] != nullptr; ++k)
        state->setLocation(static_cast<unsigned>(edges[k]->processIndex), edges[k]->target);
    if (pre != nullptr)
        pre->evaluate(state);
    // Updates share one state, so a later edge reads what an earlier one wrote: after x = 1, y = x
    // gives 1.
    for (size_t k = 0; edges[k] != nullptr; ++k)
        edges[k]->resetAssigns(state);
    if (post != nullptr)
        post->evaluate(state);
    return true;
}

} // namespace

bool NewSuccessorFilter::tryPut(Transition* transition)
{
    assert(transition != nullptr && sink != nullptr);
    OwnedState owned(transition->state);
    GlobalState* state = owned.get();
    bool applied;
    try {
        applied =
            applyTransition(state, transition->edges, preAssignment.get(), postAssignment.get());
    } catch (const CannotEvaluateExpression& failure) {
        if (warnings)
            std::cerr << "State discarded: " << failure.what() << '\n';
        applied = false;
    }
    // The cost is asked only of a fully updated state. With a bound of 10, cost 9 passes and cost
    // 10 is dropped.
    if (!applied || (pruning != nullptr && pruning(state) >= pruningBound))
        return false;
    transition->state = owned.release();
    return sink->tryPut(transition);
}

pipeline::Connectable* createNewSuccessorFilter()
{
    return new NewSuccessorFilter();
}

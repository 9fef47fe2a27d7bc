#include "verifier/check/replay/buildPath.h"

#include "verifier/check/replay/StepSelector.h"

#include "verifier/model/exceptions.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/pipeline/ConnectableCollection.h"
#include "verifier/pipeline/Filter.h"
#include "verifier/pipeline/FunctionToSinkAdapter.h"
#include "verifier/pipeline/keys.h"
#include "verifier/search/filterNames.h"
#include "verifier/search/stages.h"
#include "verifier/search/transitions/Transition.h"

#include <cassert>

namespace {

// The end of the replay chain: each piece becomes a node under the path at
// the front of the list (a root while the front is the layer marker).
class Append
{
public:
    explicit Append(std::list<base::Pointer<Path>>& paths) : paths(&paths) { }

    bool operator()(Transition* piece) const
    {
        assert(!paths->empty());
        OwnedState state(piece->state);
        // Released only once the node's memory is had.
        base::Pointer<Path> node = new Path(paths->front().get(), piece->edges, state.release());
        paths->push_back(node);
        return true;
    }

private:
    std::list<base::Pointer<Path>>* paths;
};

// Releases what a goal test leaves in its list, also on an exception.
struct StateListGuard
{
    std::list<GlobalState*> states;
    ~StateListGuard()
    {
        for (GlobalState* state : states)
            if (state != nullptr)
                state->release();
    }
};

} // namespace

void buildPath(FilterConfiguration& configuration, const GlobalState* start,
               base::Pointer<Trace> trace, std::list<base::Pointer<Path>>& leaves)
{
    using TransitionFilter = pipeline::Filter<GlobalState, Transition>;
    using SuccessorFilter = pipeline::Filter<Transition, Transition>;
    assert(start != nullptr && trace && leaves.empty());

    pipeline::ConnectableCollection chain;
    SuccessorFilter* delay = createStage<SuccessorFilter>(configuration, DELAY_FILTER);
    chain.add(delay);
    SuccessorFilter* successor = createStage<SuccessorFilter>(configuration, NEW_SUCCESSOR_FILTER);
    chain.add(successor);
    TransitionFilter* transitions =
        createStage<TransitionFilter>(configuration, NEW_TRANSITION_FILTER);
    chain.add(transitions);
    auto* selector = new StepSelector();
    chain.add(selector);
    auto* append = new pipeline::FunctionToSinkAdapter<Append, Transition>(Append(leaves));
    chain.add(append);
    if (delay == nullptr)
        throw Bug("Search stage missing: %s", DELAY_FILTER);
    if (successor == nullptr)
        throw Bug("Search stage missing: %s", NEW_SUCCESSOR_FILTER);
    if (transitions == nullptr)
        throw Bug("Search stage missing: %s", NEW_TRANSITION_FILTER);

    pipeline::SYSTEM_KEY.send(chain, start->getSystem());
    transitions->setSink(selector);
    selector->setSink(successor);
    successor->setSink(delay);
    delay->setSink(append);
    chain.prepare();

    leaves.push_back(base::Pointer<Path>()); // the layer marker
    Transition root(start->copy(), ConstEdgeArray::empty());
    delay->tryPut(&root);

    // Each branch state goes through the transition filter, so that a step
    // is taken only where the searches themselves would find it enabled.
    for (trace->reset(); !trace->atEnd(); trace->next()) {
        leaves.pop_front();
        leaves.push_back(base::Pointer<Path>());
        selector->select(trace->getCurrent());
        while (leaves.front()) {
            transitions->tryPut(leaves.front()->state->copy());
            leaves.pop_front();
        }
    }
    leaves.pop_front();
    chain.unprepare();
}

base::Pointer<Path> buildPath(FilterConfiguration& configuration, const GlobalState* start,
                              base::Pointer<Trace> trace, base::Pointer<TCTLExpression> goal)
{
    assert(goal);
    std::list<base::Pointer<Path>> leaves;
    buildPath(configuration, start, trace, leaves);
    for (const base::Pointer<Path>& leaf : leaves) {
        StateListGuard test;
        test.states.push_back(nullptr); // the room first: the copy is the guard's at once
        test.states.back() = leaf->state->copy();
        goal->evaluateMulti(test.states);
        if (!test.states.empty())
            return leaf;
    }
    throw Bug("Goal state does not satisfy property");
}

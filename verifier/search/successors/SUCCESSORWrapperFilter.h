// Runs a filter of states inside a chain of successors (state and edges).
#pragma once
#include "verifier/model/state/OwnedState.h"
#include "verifier/pipeline/CompoundFilter.h"
#include "verifier/pipeline/Filter.h"
#include "verifier/search/transitions/Transition.h"

#include <memory>

class GlobalState;

// Puts the state of each pair into the inner filter; every state the
// inner filter passes on goes to the sink as a pair with the original
// edge array (several for an inner filter that splits, none for one that
// drops). The answer is the inner filter's. Every key reaches the parts.
class SUCCESSORWrapperFilter : public pipeline::CompoundFilter<Transition, Transition>
{
public:
    // inner: not null; owned from now on, as a part (also when this throws).
    explicit SUCCESSORWrapperFilter(
        std::unique_ptr<pipeline::Filter<GlobalState, GlobalState>> inner);

    // Takes the item's state over.
    bool tryPut(Transition* transition) override;

private:
    bool wrap(OwnedState&& state);

    pipeline::Filter<GlobalState, GlobalState>* inner;
    // The pair being handled; its state is replaced by each output.
    Transition current;
};

// A new wrapper around inner (owned by the wrapper), owned by the caller.
SUCCESSORWrapperFilter*
createSuccessorWrapperFilter(pipeline::Filter<GlobalState, GlobalState>* inner);

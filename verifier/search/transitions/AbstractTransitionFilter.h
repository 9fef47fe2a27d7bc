// Base of the transition filters that search with a pruning bound.
#pragma once
#include "base/Pointer.h"
#include "verifier/model/network/System.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/pipeline/AbstractFilter.h"
#include "verifier/search/transitions/Transition.h"
#include "verifier/search/transitions/TransitionEnumerator.h"

class Edge;
class GlobalState;

// Keys: SYSTEM (counted reference), MINCOST (the integer is copied into the
// pruning bound), PRUNING (the cost function). prepare takes the counts of
// the system and the channel registry; SYSTEM must be set before.
class AbstractTransitionFilter : public pipeline::AbstractFilter<GlobalState, Transition>,
                                 private TransitionEnumerator::Receiver
{
public:
    void prepare() override;
    void setProperty(const int* key, const void* value) override;

    // prepared. Unless the pruning function's value on state reaches the
    // pruning bound, calls defer once per transition enabled in state, in
    // enumeration order (verifier/search/transitions/TransitionEnumerator.h). May be
    // re-entered from inside defer.
    virtual void explore(GlobalState* state);

    const base::Pointer<System>& getSystem() const { return system; }
    const TransitionEnumerator& getEnumerator() const { return enumerator; }
    int getPruningBound() const { return pruningBound; }

protected:
    // edges: null-terminated, valid only during the call.
    virtual void defer(GlobalState* state, const Edge** edges) = 0;

private:
    void found(GlobalState* state, const Edge** edges) override { defer(state, edges); }

    base::Pointer<System> system;
    TransitionEnumerator enumerator;
    int pruningBound = 0x3fffffff;
    int (*pruning)(const GlobalState*) = nullptr;
};

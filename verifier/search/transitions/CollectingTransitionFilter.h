// Transition filters that collect every transition of a state first.
#pragma once
#include "verifier/model/network/ActionTransition.h"
#include "verifier/search/transitions/AbstractTransitionFilter.h"

#include <deque>
#include <memory>
#include <vector>

// Collects the transitions of a state (each an ActionTransition with its
// own copy of the edges, priority 0) and then lets putTransitions pass
// them on. Re-entrant: a nested put collects into a collection of its own.
class CollectingTransitionFilter : public AbstractTransitionFilter
{
public:
    // Takes state over (putTransitions passes it on or releases it).
    // Always true. The collection is freed also when an exception passes.
    bool tryPut(OwnedState&& state) override;

protected:
    void defer(GlobalState* state, const Edge** edges) override;
    // Passes on the newest collection's transitions; owns state.
    virtual void putTransitions(GlobalState* state) = 0;
    // The collection of the state being handled.
    std::deque<ActionTransition>& newestCollection();

private:
    // One collection per nesting depth, reused.
    std::vector<std::unique_ptr<std::deque<ActionTransition>>> collections;
    size_t depth = 0;
};

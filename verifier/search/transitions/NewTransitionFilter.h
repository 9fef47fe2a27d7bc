// The transition filter of the searches and of the simulation.
#pragma once
#include "verifier/search/transitions/AbstractTransitionFilter.h"

// Passes every transition of a state on as (state, interned edges), in
// enumeration order, one step late: a transition goes out when the next
// is found, so every one but the last carries a fresh copy of the state
// and the last carries the state itself. Re-entrant: a sink may put
// another state into this filter while a transition is handed on.
class NewTransitionFilter : public AbstractTransitionFilter
{
public:
    // Takes state over. Sinks downstream receive each transition; a state
    // without transitions is released. Always true; the sink's answers are
    // ignored. An exception passes on with the filter still usable and the
    // state released (or handed on).
    bool tryPut(OwnedState&& state) override;

protected:
    void defer(GlobalState* state, const Edge** edges) override;

private:
    // The transition found last and not yet handed on; empty for none.
    ConstEdgeArray pending = ConstEdgeArray::empty();
};

// A new NewTransitionFilter, owned by the caller.
pipeline::Connectable* createNewTransitionFilter();

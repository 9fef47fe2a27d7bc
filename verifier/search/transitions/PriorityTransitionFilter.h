// The transition filter of systems with priorities.
#pragma once
#include "dbm/dbmfederation.h"
#include "verifier/search/transitions/CollectingTransitionFilter.h"

// Passes the transitions of a state on by descending priority (equal
// priorities in enumeration order): each one from the parts of the zone
// where no transition of higher priority is enabled, once per such piece
// on which its clock guards can hold, as a new state (discrete copy with
// that piece, tightened by the guards) with the interned edges. The
// pieces of one priority are computed before its first transition, so
// equal priorities do not restrict each other. The state itself is
// released. Since every transition collected has priority 0, each goes on
// once with its guards applied to the whole zone.
class PriorityTransitionFilter : public CollectingTransitionFilter
{
public:
    ~PriorityTransitionFilter() override;
    // Also sizes the zone lists for the registered clocks.
    void prepare() override;

protected:
    void putTransitions(GlobalState* state) override;
    // Puts the item into the sink.
    void forward(Transition transition);

private:
    fedfactory_t zones{nullptr, 0, 0};
};

// A new PriorityTransitionFilter, owned by the caller.
pipeline::Connectable* createPriorityTransitionFilter();

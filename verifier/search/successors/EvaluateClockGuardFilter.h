// Keeps the transitions whose clock guards can hold.
#pragma once
#include "verifier/pipeline/AbstractFilter.h"
#include "verifier/search/transitions/Transition.h"

// Restricts the state's zone by the clock guard of each edge in order; at
// the first that fails the state is released (false); otherwise the
// sink's answer. No keys.
class EvaluateClockGuardFilter : public pipeline::AbstractFilter<Transition, Transition>
{
public:
    // Takes the item's state over; an exception passing before the sink
    // has it releases the state first.
    bool tryPut(Transition* transition) override;
};

// Lets time pass from a successor and applies the invariants.
#pragma once
#include "base/Pointer.h"
#include "verifier/model/network/System.h"
#include "verifier/pipeline/AbstractFilter.h"
#include "verifier/search/transitions/Transition.h"

// Asks the state's own system in this order, stopping at the first yes:
// some process in an urgent location, some in a committed location, an
// urgent synchronisation enabled. When all say no the zone loses its upper
// bounds. The invariants are applied always: when they hold the sink's
// answer, otherwise the state is released (false). Key: SYSTEM (counted).
class DelayFilter : public pipeline::AbstractFilter<Transition, Transition>
{
public:
    void setProperty(const int* key, const void* value) override;
    // Takes the item's state over; an exception passing before the sink
    // has it releases the state first.
    bool tryPut(Transition* transition) override;

private:
    base::Pointer<System> system;
};

// A new DelayFilter, owned by the caller.
pipeline::Connectable* createDelayFilter();

#pragma once
#include <utility>

#include "base/Pointer.h"
#include "verifier/model/network/System.h"
#include "verifier/pipeline/AbstractFilter.h"
#include "verifier/search/transitions/Transition.h"

// Finds the states of a liveness search from which time may pass for
// ever: no process urgent, none committed, no urgent synchronisation
// enabled (asked in this order), and no clock bounded from above in the
// zone (already cut to the condition by the delay filter). Key: SYSTEM.
class UnboundednessDetector : public pipeline::AbstractFilter<Transition, std::pair<int, int>>
{
public:
    void setProperty(const int* key, const void* value) override;
    // Borrows the state; reports (i, i) with its trace index when time may
    // pass without bound. Always true.
    bool tryPut(Transition* item) override;

private:
    base::Pointer<System> system;
};

// A new UnboundednessDetector, owned by the caller.
pipeline::Connectable* createUnboundednessDetector();

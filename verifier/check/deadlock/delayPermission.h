#pragma once
#include "verifier/model/network/System.h"
#include "verifier/model/state/GlobalState.h"

// Time may pass from the state: no process is in an urgent location, none
// in a committed one, and no urgent synchronisation is enabled (asked in
// this order, the cheapest first).
inline bool mayDelay(const System& system, const GlobalState* state)
{
    return !system.isUrgentState(state) && system.committed(state) == 0 &&
        !system.hasUrgentEdges(state);
}

#pragma once
#include "verifier/model/network/Edge.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/ZoneBounds.h"

// evalTransitionClockGuards under CheckedZoneArithmetic.
bool evalCheckedTransitionClockGuards(GlobalState* state, const Edge* const* edges);

// Restricts the state's zone to the clock guards of the edges of a
// null-terminated array, in order (Edge::evalClockGuards); false at the
// first that cannot hold. Under CheckedZoneArithmetic the range is judged
// on the zone with every guard applied (FinishedZoneRange), so neither the
// order of the conjuncts nor that of the edges changes the answer.
// Allocates nothing once warm.
inline bool evalTransitionClockGuards(GlobalState* state, const Edge* const* edges)
{
    if (CheckedZoneArithmetic::active()) [[unlikely]]
        return evalCheckedTransitionClockGuards(state, edges);
    for (const Edge* const* edge = edges; *edge != nullptr; ++edge)
        if (!(*edge)->evalClockGuards(state))
            return false;
    return true;
}

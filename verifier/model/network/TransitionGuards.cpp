/*
 * Runs the clock guards of a transition's edges against one state inside a single range scope that
 * spans the whole transition.
 */
#include "verifier/model/network/TransitionGuards.h"

#include "verifier/model/state/UnpackedRegion.h"

#include <cassert>

bool evalCheckedTransitionClockGuards(GlobalState* state, const Edge* const* edges)
{
    assert(state != nullptr && edges != nullptr && CheckedZoneArithmetic::active());
    UnpackedRegion* zone = state->getZone();
    FinishedZoneRange step(zone->getMatrix(), zone->getDimension());
    for (const Edge* const* edge = edges; *edge != nullptr; ++edge)
        if (!(*edge)->evalClockGuards(state))
            return false;
    // Reached only when no guard failed, including for an empty edge list.
    return step.finish();
}

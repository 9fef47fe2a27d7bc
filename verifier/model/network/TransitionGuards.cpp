#include "verifier/model/network/TransitionGuards.h"

#include "verifier/model/network/Edge.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/UnpackedRegion.h"
#include "verifier/model/state/ZoneBounds.h"

#include <cassert>

namespace {

bool applyGuards(GlobalState* state, const Edge* const* edges)
{
    for (const Edge* const* edge = edges; *edge != nullptr; ++edge)
        if (!(*edge)->evalClockGuards(state))
            return false;
    return true;
}

} // namespace

bool evalTransitionClockGuards(GlobalState* state, const Edge* const* edges)
{
    assert(state != nullptr && edges != nullptr);
    if (CheckedZoneArithmetic::active()) [[unlikely]] {
        UnpackedRegion* zone = state->getZone();
        FinishedZoneRange step(zone->getMatrix(), zone->getDimension());
        return applyGuards(state, edges) && step.finish();
    }
    return applyGuards(state, edges);
}

/*
 * Reports (i, i) to the sink for a state where time may pass without bound, and nothing for other
 * states.
 */
#include "verifier/check/liveness/UnboundednessDetector.h"

#include <cassert>

#include "verifier/check/deadlock/delayPermission.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/pipeline/keys.h"

void UnboundednessDetector::setProperty(const int* key, const void* value)
{
    if (key == pipeline::SYSTEM_KEY)
        system = pipeline::SYSTEM_KEY.read(value);
}

bool UnboundednessDetector::tryPut(Transition* item)
{
    assert(item != nullptr && item->state != nullptr && system && sink != nullptr);
    GlobalState* state = item->state;
    // The zone is asked for its bounds only once delay is known to be allowed.
    if (mayDelay(*system, state) && state->isUnbounded()) {
        // Both ends are this state, since waiting in it is the infinite part: trace index 7 gives
        // (7, 7).
        std::pair<int, int> report(state->traceIndex, state->traceIndex);
        sink->tryPut(&report);
    }
    return true;
}

pipeline::Connectable* createUnboundednessDetector()
{
    return new UnboundednessDetector();
}

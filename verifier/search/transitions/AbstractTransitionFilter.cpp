/*
 * Holds the system and the pruning settings received by key and drives the enumerator, whose finds
 * come back through found to defer. The system has to be set before prepare, and prepare has to
 * run before explore.
 */
#include "verifier/search/transitions/AbstractTransitionFilter.h"

#include "verifier/model/exceptions.h"
#include "verifier/pipeline/keys.h"

#include <cassert>

void AbstractTransitionFilter::prepare()
{
    if (!system)
        throw Bug("Transition filter prepared without a system");
    enumerator.prepare(system);
}

void AbstractTransitionFilter::setProperty(const int* key, const void* value)
{
    if (key == pipeline::SYSTEM_KEY)
        system = pipeline::SYSTEM_KEY.read(value);
    else if (key == pipeline::MINCOST_KEY) {
        assert(value != nullptr);
        pruningBound = *pipeline::MINCOST_KEY.read(value);
    } else if (key == pipeline::PRUNING_KEY)
        pruning = pipeline::PRUNING_KEY.read(value);
}

void AbstractTransitionFilter::explore(GlobalState* state)
{
    // A state exactly at the bound is dropped too: with bound 10, value 10 ends here and value 9
    // is explored.
    if (pruning != nullptr && pruning(state) >= pruningBound)
        return;
    enumerator.explore(state, *this);
}

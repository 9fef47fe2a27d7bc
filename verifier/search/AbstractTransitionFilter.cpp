/*
 * Hands each state to the enumerator, with itself as the receiver, unless an optional pruning
 * function cuts it; the system must be set before prepare.
 */
#include "verifier/search/AbstractTransitionFilter.h"

#include "verifier/model/exceptions.h"
#include "verifier/pipeline/functionValue.h"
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
    if (key == pipeline::SYSTEM)
        system = static_cast<System*>(const_cast<void*>(value));
    else if (key == pipeline::MINCOST)
    {
        assert(value != nullptr);
        pruningBound = *static_cast<const int*>(value);
    }
    else if (key == pipeline::PRUNING)
        pruning = pipeline::valueToFunction<int (*)(const GlobalState*)>(value);
}

void AbstractTransitionFilter::explore(GlobalState* state)
{
    // Equality cuts too: with a bound of 10, a state valued 9 is explored and one valued 10 is
    // not.
    if (pruning != nullptr && pruning(state) >= pruningBound)
        return;
    enumerator.explore(state, *this);
}

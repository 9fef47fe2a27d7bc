/*
 * Gives a transition its own copy of an edge array and tests the clock guards along it.
 */
#include "verifier/model/network/ActionTransition.h"

#include "verifier/model/network/TransitionGuards.h"
#include "verifier/model/state/GlobalState.h"

void ActionTransition::init(const Edge** source)
{
    size_t n = 0;
    while (source[n] != nullptr)
        ++n;
    // The extra slot holds the terminator: two edges take three words.
    edges = new const Edge*[n + 1];
    for (size_t k = 0; k < n; ++k)
        edges[k] = source[k];
    edges[n] = nullptr;
}

void ActionTransition::free()
{
    delete[] edges;
    edges = nullptr;
}

bool ActionTransition::isActive(GlobalState* state) const
{
    return edges == nullptr || evalTransitionClockGuards(state, edges);
}

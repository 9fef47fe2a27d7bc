/*
 * Keeps the transitions still to be taken and gives them back in reverse order of arrival.
 */
#include "verifier/check/liveness/WaitingStack.h"

#include <cassert>

bool WaitingStack::tryPut(Transition* item)
{
    assert(item != nullptr && item->state != nullptr && !item->edges.isNull());
    // The marker is no step to take, so getSize never counts it.
    if (item->edges[0] == nullptr)
        return true;
    transitions.emplace_back(item->state, item->edges.intern());
    return true;
}

bool WaitingStack::tryGet(Transition* item)
{
    assert(item != nullptr);
    // On an empty stack item is left unchanged.
    if (transitions.empty())
        return false;
    *item = transitions.back();
    transitions.pop_back();
    return true;
}

pipeline::Connectable* createWaitingStack()
{
    return new WaitingStack();
}

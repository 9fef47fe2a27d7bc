#include "verifier/check/liveness/WaitingStack.h"

#include <cassert>

bool WaitingStack::tryPut(Transition* item)
{
    assert(item != nullptr && item->state != nullptr && !item->edges.isNull());
    if (item->edges[0] == nullptr)
        return true;
    pairs.emplace_back(item->state, item->edges.intern());
    return true;
}

bool WaitingStack::tryGet(Transition* item)
{
    assert(item != nullptr);
    if (pairs.empty())
        return false;
    *item = pairs.back();
    pairs.pop_back();
    return true;
}

pipeline::Connectable* createWaitingStack()
{
    return new WaitingStack();
}

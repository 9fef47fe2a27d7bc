#include "verifier/check/liveness/WaitingStack.h"

#include <cassert>

bool WaitingStack::tryPut(Transition* item)
{
    assert(item != nullptr && item->first != nullptr && !item->second.isNull());
    if (item->second[0] == nullptr)
        return true;
    pairs.emplace_back(item->first, item->second.intern());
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

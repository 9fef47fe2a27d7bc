/*
 * Builds passed-and-waiting lists from a numeric order and, for the simple list, a numeric state
 * set kind. The order is made first through one template shared by both entry types, and an
 * unknown number comes back as null instead of a list. Parts are held in unique pointers until the
 * list takes them.
 */
#include "verifier/search/lists/passedWaitingListFactories.h"

#include "verifier/search/lists/BitStateHashingPassedWaitingList.h"
#include "verifier/search/lists/PriorityOrder.h"
#include "verifier/search/lists/SimplePassedWaitingList.h"
#include "verifier/search/statesets/ConvexHullStateSet.h"
#include "verifier/search/statesets/DBMStateSet.h"
#include "verifier/search/statesets/StorageStateSet.h"

#include <memory>

namespace {

// Written once for plain keys and for bit and key pairs, so both accept the same order numbers.
template <class T>
StateOrder<T>* createOrder(order_t order)
{
    switch (order) {
    case QUEUE_ORDER: return new QueueOrder<T>();
    case STACK_ORDER: return new StackOrder<T>();
    case PRIORITY_ORDER: return new PriorityOrder<T>();
    default: return nullptr;
    }
}

} // namespace

KeyOrder* createKeyOrder(order_t order)
{
    return createOrder<const void*>(order);
}

BitKeyOrder* createBitKeyOrder(order_t order)
{
    return createOrder<std::pair<unsigned, const void*>>(order);
}

PassedWaitingList* makePassedWaitingList(StateSet<const void*>* set, order_t order)
{
    // Owned from the first line, so the set is deleted on the null return and when making the
    // order throws.
    std::unique_ptr<StateSet<const void*>> states(set);
    std::unique_ptr<KeyOrder> keys(createKeyOrder(order));
    if (!keys)
        return nullptr;
    return new SimplePassedWaitingList(std::move(states), std::move(keys));
}

PassedWaitingList* createSimplePassedWaitingList(order_t order, stateset_t stateset)
{
    switch (stateset) {
    case ZONE_SET: return makePassedWaitingList(createStorageStateSet(), order);
    case CONVEX_HULL_SET: return makePassedWaitingList(createConvexHullStateSet(), order);
    default: return nullptr;
    }
}

PassedWaitingList* createBitStateHashingPassedWaitingList(order_t order)
{
    // The order is checked before the state set is made, so an unknown order costs no set.
    std::unique_ptr<BitKeyOrder> entries(createBitKeyOrder(order));
    if (!entries)
        return nullptr;
    std::unique_ptr<StateSet<const void*>> states(createDBMStateSet());
    return new BitStateHashingPassedWaitingList(std::move(states), std::move(entries));
}

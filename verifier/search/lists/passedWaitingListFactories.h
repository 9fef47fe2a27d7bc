// The passed-and-waiting lists the list factory chooses from.
#pragma once
#include "verifier/search/lists/PassedWaitingList.h"
#include "verifier/search/lists/StateOrder.h"
#include "verifier/search/statesets/StateSet.h"

// The state sets of the simple and sweep-line lists: zones (a
// StorageStateSet in a simple list, a DBMStateSet in a sweep-line one) or
// convex hulls (a ConvexHullStateSet).
using stateset_t = int32_t;
enum StateSetKind : stateset_t { ZONE_SET = 0, CONVEX_HULL_SET = 1 };

// A new order of keys (or of bit and key pairs) of the kind: queue, stack
// or priority; null for any other order.
KeyOrder* createKeyOrder(order_t order);
BitKeyOrder* createBitKeyOrder(order_t order);

// Each returns a new list owned by the caller, or null for an order or
// state set value outside the lists above.
//
// A SimplePassedWaitingList over the set (taken over; deleted when the
// order is unknown) with a new order of the kind.
PassedWaitingList* makePassedWaitingList(StateSet<const void*>* set, order_t order);
// makePassedWaitingList over a new StorageStateSet (ZONE_SET) or
// ConvexHullStateSet (CONVEX_HULL_SET).
PassedWaitingList* createSimplePassedWaitingList(order_t order, stateset_t stateset);
// A BitStateHashingPassedWaitingList over a new DBMStateSet.
PassedWaitingList* createBitStateHashingPassedWaitingList(order_t order);

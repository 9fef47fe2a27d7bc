// The passed-and-waiting lists the list factory chooses from.
#pragma once
#include "verifier/search/PassedWaitingList.h"
#include "verifier/search/StateOrder.h"
#include "verifier/search/StateSet.h"

// State representations of createSimplePassedWaitingList: 0 a
// StorageStateSet, 1 a ConvexHullStateSet.
using stateset_t = int32_t;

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
// makePassedWaitingList over a new StorageStateSet (0) or ConvexHullStateSet (1).
PassedWaitingList* createSimplePassedWaitingList(order_t order, stateset_t stateset);
// A BitStateHashingPassedWaitingList over a new DBMStateSet.
PassedWaitingList* createBitStateHashingPassedWaitingList(order_t order);

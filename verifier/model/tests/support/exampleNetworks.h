// Small networks shared by the tests.
#pragma once
#include "verifier/model/tests/support/TestNetwork.h"

namespace fixture {

// Clocks x, y; k in [0, 3] (initially 1), m in [-2, 2]; channels c
// (handshake), b (broadcast), u (urgent).
//   P: idle (x <= 5) -> busy (committed)  k < 3 && x >= 2 && x - y < 4, c!, k = k + 1, x = 0
//      busy -> idle                       b!
//      idle -> idle                       u?
//   Q: wait -> got (urgent)               c?
//      got -> wait                        b?
//      wait -> wait                       k > 0, u!, y = 1 (x and y written)
NetworkSpec handshakeBroadcastUrgent();

} // namespace fixture

// Models the search is compared with the reference explorer on: small
// hand-worked networks and Fischer's protocol.
#pragma once
#include "verifier/model/tests/support/TestNetwork.h"

#include <cstdint>

namespace models {

// One clock, a loop that resets it inside the invariant: the successor is
// covered by the initial zone x in [0, 3]. One state.
fixture::NetworkSpec resetLoop();

// a (x >= 0) -x >= 1-> b (x <= 2) -x == 2, x = 0-> a: a's zone is all of
// x >= 0, b's 1 <= x <= 2, and the way back is covered. Two states.
fixture::NetworkSpec twoPhase();

// A counter k in [0, 3] raised by a loop, and a handshake that moves Q
// once k is 3: k = 0..3 with Q waiting, then k = 3 with Q done. Five states.
fixture::NetworkSpec counterAndHandshake();

// A broadcast b from S (s0, x <= 2, -x >= 1, b!, x = 0-> s1 -b!-> s2) to
// R1, which has two receiving edges at r0 (one raising k) and one back from
// r1, and R2, which receives only when k == 1 (read before the updates):
// the first send reaches R1 alone, by either edge; the second reaches R1
// and R2 after the raise, nobody after the other edge. Five states.
fixture::NetworkSpec broadcast();

// P: a -x >= 1-> c (committed) -k = k + 1-> d (urgent) -x = 0-> a, and
// Q: u -k < 2-> v (committed) -> u, u -x >= 2-> w: while one process is
// committed the other waits, and no time passes in c, d or v.
fixture::NetworkSpec committedAndUrgent();

// Fischer's protocol for n processes with delay k; `faulty` enters the
// critical section with x >= k instead of x > k. Locations per process:
// 0 idle, 1 request, 2 wait, 3 critical; the integer is id.
fixture::NetworkSpec fischer(int processes, bool faulty, int32_t k = 2);

} // namespace models

#pragma once
// Small models whose verdicts are worked out by hand, as documents.

#include <string>

namespace handmodels {

// P: A (x <= 5) -[x >= 2; i = 1, x = 0]-> B; B has no edges.
std::string simple();
// P reaches the committed L with x in [0, 1] or in [3, 4]; L -[x == 2]-> C.
// Only a convex hull of both zones meets the guard.
std::string hull();
// P: A -[x < 1]-> B -[x > 1]-> C, B plain, urgent or committed.
enum class Waiting { Plain, Urgent, Committed };
std::string strict(Waiting b);
// P: A -[x - y < 2; x = 3]-> B: a difference constraint and a non-zero
// clock assignment.
std::string differences();
// P: A -[x >= 5]-> G, and A -> B -> C -> G, each step x >= 1 with x = 0:
// one step after 5 time units, or three steps after 3.
std::string routes();
// Fischer's protocol for two processes with K = 2 (processes P1, P2 with
// locations A, req, wait, cs numbered by process); faulty enters with
// x >= K.
std::string fischer(bool faulty);

} // namespace handmodels

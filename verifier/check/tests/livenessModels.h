#pragma once
// Small networks whose E[], A<> and --> answers are worked out by hand.
// One process P (Fischer: P1, P2), one clock x, one integer i.

#include <string>

namespace hand {

// A (inv x <= 5) -[x >= 2; i = 1, x = 0]-> B, B without edges.
std::string modelS();
// S without the invariant.
std::string modelS0();
// A (inv x <= 3) with a self-loop x >= 2 that resets nothing.
std::string modelZ();
// A (inv x <= 5) with a self-loop resetting x.
std::string modelL5();
// A (inv x <= 3) -> B (inv x <= 3) -> C, no guards.
std::string modelN();
// L (inv x <= 5) -> M (inv x <= 2), unguarded; M without edges.
std::string modelQ();
// L without invariant or edges.
std::string modelV();
// I (inv x <= 4) into a committed L by x == 2 (enumerated first, so
// explored last), x <= 1 and x >= 3; L -> D unguarded, L -[x == 2]-> W,
// W with a self-loop.
std::string modelK();
// Fischer's protocol for P1 and P2 with K = 2 (wait -> cs on x > K).
std::string modelFischer();

} // namespace hand

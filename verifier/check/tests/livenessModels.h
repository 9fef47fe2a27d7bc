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
// Clock x and meta int[0,2] m (no i). A with a self-loop x > 1 updating
// m = m + 1 twice, which only m = 0 can take: the second time the update
// leaves the range.
std::string modelM();
// M without the meta variable: no model with one gets a first pass.
std::string modelA();
// M with the invariant x <= 10 on A: once m = 2 time stops at x = 10.
std::string modelMI();
// MI updating m = m + 2 / (2 - m), m = m + 1: from m = 2 it divides by zero.
std::string modelMD();
// M with the guard x > 1 && m == 0 and the update m = 2.
std::string modelMG();
// Clock x, meta int[0,2] m: an urgent A with a self-loop m = m + 2, which
// only m = 0 can take, and an edge to B.
std::string modelML();
// Fischer's protocol for P1 and P2 with K = 2 (wait -> cs on x > K).
std::string modelFischer();

} // namespace hand

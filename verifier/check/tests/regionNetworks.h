#pragma once
// Random networks and formulas for the region graph oracle: one seed gives
// one network and a sequence of formulas over it.

#include <random>

#include "verifier/check/tests/regionGraph.h"

namespace regions {

struct Size
{
    int clocks, processes, locations, edges, depth;
};
constexpr Size SMALL{2, 2, 3, 4, 2};
constexpr Size LARGE{3, 3, 4, 5, 3};

class Generator
{
public:
    // deadlockAtoms: formulas also hold the atom deadlock; failingParts:
    // clock bounds and integer atoms that cannot be evaluated for some
    // values of i (Failing); metaUpdates: networks also hold the meta
    // variable m and edges updating it, some of whose updates leave its
    // range or divide by zero (Edge::Meta). Without them the draws are those
    // the generator always made.
    Generator(unsigned seed, Size size, bool deadlockAtoms = false, bool failingParts = false,
              bool metaUpdates = false)
        : size(size), deadlockAtoms(deadlockAtoms), failingParts(failingParts),
          metaUpdates(metaUpdates), random(seed)
    { }
    const Size size;

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    bool chance(int percent) { return pick(1, 100) <= percent; }

    // A bound on one of the clocks; upperOnly: < or <= (invariants).
    Bound bound(int clocks, bool upperOnly);
    // Up to size.processes processes of 2 to size.locations locations with
    // invariants, urgent and committed ones, guards, resets and updates of
    // the integer.
    Network network();
    // Locations, clock bounds and integer values under not, and, or.
    Formula formula(const Network& net, int depth);
    // The atom deadlock or its negation, a location and a disjunction of
    // two bounds on one clock, in a conjunction of some order and nesting:
    // the delay filter splits such a state into pieces of both
    // disjuncts, one often within the other (as y <= 3 and y == 2).
    Formula guardedDisjunction(const Network& net);

private:
    // With failingParts, three in four clock bounds and integer atoms fail
    // for some value of i.
    void maybeFailing(Formula& atom);

    const bool deadlockAtoms;
    const bool failingParts;
    const bool metaUpdates;
    std::mt19937 random;
};

} // namespace regions

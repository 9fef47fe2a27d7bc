#pragma once
// An exact explorer of small diagonal-free networks over clock regions: one
// representative valuation per region, the network's semantics applied to
// it directly (no zones, no extrapolation code of the verifier).

#include <cstdint>
#include <vector>

#include "verifier/model/tests/support/TestNetwork.h"

namespace regionoracle {

struct Facts
{
    // Per process and local location: the fewest action transitions that
    // reach it (delays are free), -1 when unreachable.
    std::vector<std::vector<int>> fewestSteps;
    // Some reachable valuation can take no transition now or after any
    // delay it allows.
    bool deadlock = false;
    // Per clock, six times the largest region representative reached; a
    // region above the largest constant counts as 6 * (constant + 1).
    // x <= c holds everywhere exactly when it is at most 6c, x < c when it
    // is below 6c (for c up to the largest constant).
    std::vector<int32_t> largestScaled;
    // Every reachable region: its locations, integer values, six times each
    // clock's representative value (as above) and whether it is deadlocked.
    struct Reached
    {
        std::vector<int32_t> locations;
        std::vector<int32_t> integers; // in the order of the network's ints
        std::vector<int32_t> scaled;
        bool deadlocked;
    };
    std::vector<Reached> reached;
};

// At most two clocks; every clock constant (guards, invariants, resets)
// within [0, maxConstant]; no diagonal constraints; channels are plain
// handshakes.
Facts explore(const fixture::NetworkSpec& network, int32_t maxConstant);

} // namespace regionoracle

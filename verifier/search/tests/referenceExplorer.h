// An independent forward exploration of a NetworkSpec, for comparing the
// search's stored states with: the network's own semantics on zones,
// computed with nothing but the dbm library.
#pragma once
#include "verifier/model/tests/support/TestNetwork.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace oracle {

// Local location of each process, then the integer values.
using Discrete = std::vector<int32_t>;

// One edge of a transition: its process and its position in the process.
struct StepEdge
{
    int process;
    int edge;
};
// The edges of one transition, sender first.
using Step = std::vector<StepEdge>;

// Interleaving of internal edges, handshakes (sender and one receiver of
// another process) and broadcasts (the sender and, in every other process,
// one of its receiving edges whose integer guard holds, or none when it has
// no such edge; receiving broadcast edges carry no clock guard). A
// committed source only lets transitions with a committed process move.
// Integer guards on the source values; clock guards on the zone; then per
// edge in order (sender, receivers by process) its assignments (out of
// range drops the successor) and resets; time passes unless a location is
// committed or urgent or an urgent synchronisation is enabled; the
// invariants; clocks that no path reads before resetting them are freed;
// Extra_M with each clock's largest constant of the network. Stored: one
// antichain of zones per discrete part.
class ReferenceExplorer
{
public:
    explicit ReferenceExplorer(const fixture::NetworkSpec& network);

    // Explores everything reachable from the initial state. Diagonal-free
    // networks only: Extra_M may widen a zone across a clock difference.
    void explore();

    // Zones stored at the end, over all discrete parts.
    int storedCount() const;
    // The discrete parts reached.
    std::vector<Discrete> reached() const;
    bool reaches(const std::function<bool(const Discrete&)>& goal) const;

    // Runs the steps from the initial state on exact zones (no freeing, no
    // extrapolation, so clock differences are fine). Each step must be a
    // transition of the network from the state reached: an internal edge
    // alone, a sender with one receiver of another process, or a broadcast
    // sender with exactly one of the enabled receiving edges of every other
    // process that has one; sources and integer guards hold, the committed
    // rule allows it, the clock guards meet the zone, the assignments stay
    // in range and the invariants after the delay leave a valuation. The
    // discrete part reached, or nothing with the reason in *why.
    std::optional<Discrete> replay(const std::vector<Step>& steps,
                                   std::string* why = nullptr) const;

private:
    struct Edge
    {
        int process;
        const fixture::EdgeSpec* spec;
    };
    using Zone = std::vector<int32_t>;

    Discrete initialDiscrete() const;
    void successors(const Discrete& source, const Zone& zone);
    void fire(const Discrete& source, const Zone& zone, const std::vector<Edge>& edges);
    // Delay, invariants, clock freeing, extrapolation, store. False: empty.
    bool finish(Discrete& target, Zone& zone);
    // Delay and invariants only. False: empty.
    bool settle(const Discrete& target, Zone& zone) const;
    // Guards, committed rule, updates: the target, or false.
    bool apply(const Discrete& source, Zone& zone, const std::vector<Edge>& edges,
               Discrete& target) const;
    // Empty when the edges form a transition the network allows from source.
    std::string shapeError(const Discrete& source, const std::vector<Edge>& edges) const;
    void store(const Discrete& target, const Zone& zone);
    bool guardHolds(const fixture::EdgeSpec& edge, const Discrete& state) const;
    bool constrain(Zone& zone, const std::vector<fixture::ClockConstraint>& constraints) const;
    bool mayDelay(const Discrete& state) const;
    bool isCommitted(const Discrete& state, int process) const;

    const fixture::NetworkSpec& network;
    uint32_t dim;
    std::vector<int32_t> maxBounds;
    bool differences = false; // a guard or invariant compares two clocks
    // Per process and local location, a mask of the clocks read before reset.
    std::vector<std::vector<std::vector<bool>>> active;
    std::map<Discrete, std::vector<Zone>> passed;
    std::vector<std::pair<Discrete, Zone>> waiting;
};

} // namespace oracle

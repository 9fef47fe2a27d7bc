/*
 * Draws random timed networks and formulas for comparing verdicts with the region graph.
 * Everything comes from one random stream, so the number and order of draws decide the result: a
 * draw added or moved changes what a given seed produces. A network is drawn first, since formulas
 * take their process, location and clock indices from its sizes. Options that are off are tested
 * before their draw and so leave the stream as it was.
 */
#include "verifier/check/tests/regionNetworks.h"

namespace regions {

// A strict upper bound starts at 1, since x < 0 holds for no clock value, while x <= 0 can be met.
// The braces of the result fix the order of its two draws, clock before constant, which call
// parentheses would not.
Bound Generator::bound(int clocks, bool upperOnly)
{
    static const Rel all[] = {Rel::Less, Rel::LessEqual, Rel::Equal, Rel::GreaterEqual,
                              Rel::Greater};
    const Rel rel = upperOnly ? (chance(50) ? Rel::Less : Rel::LessEqual) : all[pick(0, 4)];
    const int low = rel == Rel::Less ? 1 : 0;
    return Bound{pick(0, clocks - 1), rel, pick(low, 3)};
}

Network Generator::network()
{
    Network net;
    net.clocks = pick(1, size.clocks);
    net.meta = metaUpdates;
    const int processes = pick(1, size.processes);
    for (int p = 0; p < processes; ++p) {
        Process process;
        const int locations = pick(2, size.locations);
        for (int l = 0; l < locations; ++l) {
            Location location;
            // Every invariant drawn holds with all clocks at 0, as the tightest are x < 1 and x <=
            // 0, so the initial state never violates one.
            if (chance(45))
                location.invariant.push_back(bound(net.clocks, true));
            location.urgent = chance(8);
            // An urgent location skips this draw, so no location is both.
            location.committed = !location.urgent && chance(8);
            process.locations.push_back(location);
        }
        const int edges = pick(1, size.edges);
        for (int e = 0; e < edges; ++e) {
            Edge edge;
            edge.source = pick(0, locations - 1);
            edge.target = pick(0, locations - 1);
            const int guards = pick(0, 2);
            for (int g = 0; g < guards; ++g)
                edge.guard.push_back(bound(net.clocks, false));
            if (chance(20))
                edge.intEquals = pick(0, 2);
            if (chance(25))
                edge.assign = pick(0, 2);
            for (int c = 0; c < net.clocks; ++c)
                if (chance(40))
                    edge.resets.push_back(c);
            if (metaUpdates && chance(40))
                edge.meta = static_cast<Edge::Meta>(pick(Edge::MetaConstant, Edge::MetaOverI));
            process.edges.push_back(edge);
        }
        net.processes.push_back(process);
    }
    return net;
}

void Generator::maybeFailing(Formula& atom)
{
    if (!failingParts || chance(25))
        return;
    atom.failing = chance(50) ? Failing::Division : Failing::Index;
    // The kind must be set before the call. a[i] is 1 wherever it can be evaluated, so the values
    // 0 and 1 give one atom that is false there and one that is true.
    if (atom.kind == Formula::IntEquals && atom.failing == Failing::Index)
        atom.value = pick(0, 1);
}

Formula Generator::formula(const Network& net, int depth)
{
    Formula f;
    if (deadlockAtoms && chance(depth == 0 ? 35 : 15)) {
        f.kind = Formula::Deadlock;
        return f;
    }
    // Each level passes depth - 1 down and depth 0 draws atoms only, which ends the recursion. The
    // depth has to start at 0 or more, since the test is for exactly 0.
    const int choice = depth == 0 ? pick(0, 2) : pick(0, 5);
    switch (choice) {
    case 0:
        f.kind = Formula::At;
        f.process = pick(0, static_cast<int>(net.processes.size()) - 1);
        f.location = pick(0, static_cast<int>(net.processes[f.process].locations.size()) - 1);
        break;
    case 1:
        f.kind = Formula::Clock;
        f.bound = bound(net.clocks, false);
        maybeFailing(f);
        break;
    case 2:
        if (chance(50)) {
            f.kind = Formula::IntEquals;
            f.value = pick(0, 2);
        } else {
            f.kind = Formula::Clock;
            f.bound = bound(net.clocks, false);
        }
        maybeFailing(f);
        break;
    case 3:
        f.kind = Formula::Not;
        f.operands = {formula(net, depth - 1)};
        break;
    case 4:
        f.kind = Formula::And;
        f.operands = {formula(net, depth - 1), formula(net, depth - 1)};
        break;
    default:
        f.kind = Formula::Or;
        f.operands = {formula(net, depth - 1), formula(net, depth - 1)};
        break;
    }
    return f;
}

Formula Generator::guardedDisjunction(const Network& net)
{
    auto node = [](Formula::Kind kind, std::vector<Formula> operands = {}) {
        Formula f;
        f.kind = kind;
        f.operands = std::move(operands);
        return f;
    };
    Formula dead = node(Formula::Deadlock);
    if (chance(70))
        dead = node(Formula::Not, {dead});
    Formula at = node(Formula::At);
    at.process = pick(0, static_cast<int>(net.processes.size()) - 1);
    at.location = pick(0, static_cast<int>(net.processes[at.process].locations.size()) - 1);
    // Two bounds on one clock; half the time an equality within an upper
    // bound, so that one disjunct lies inside the other.
    Formula wide = node(Formula::Clock);
    Formula narrow = node(Formula::Clock);
    if (chance(50)) {
        const int clock = pick(0, net.clocks - 1);
        const int constant = pick(1, 3);
        wide.bound = Bound{clock, chance(50) ? Rel::LessEqual : Rel::Less, constant};
        // The equality stays at least one below the upper bound, so it lies inside even a strict
        // one: constant 3 gives at most y == 2 within y < 3.
        narrow.bound = Bound{clock, Rel::Equal, pick(0, constant - 1)};
    } else {
        wide.bound = bound(net.clocks, false);
        narrow.bound = bound(net.clocks, false);
        // The clock drawn for the second bound is overwritten, so that both limit the same clock.
        narrow.bound.clock = wide.bound.clock;
    }
    Formula clocks =
        chance(50) ? node(Formula::Or, {wide, narrow}) : node(Formula::Or, {narrow, wide});
    switch (pick(0, 2)) {
    case 0: return node(Formula::And, {dead, node(Formula::And, {at, clocks})});
    case 1: return node(Formula::And, {node(Formula::And, {clocks, dead}), at});
    default: return node(Formula::And, {at, node(Formula::And, {dead, clocks})});
    }
}

} // namespace regions

/*
 * Explores a network's zone graph in the most direct way, to give results that a search can be
 * compared with. The constructor derives the largest constant of each clock and the clocks still
 * needed at each location. explore() then takes states from waiting, successors() lists the edge
 * combinations, and fire() runs each through apply(), finish() and store(), which feeds passed and
 * waiting. The counting and reachability queries read passed, so they need explore() first.
 * replay() is independent of that: it checks a given trace step by step, sharing apply() and
 * settle() but using exact zones.
 */
#include "verifier/search/tests/referenceExplorer.h"

#include "dbm/constraints.h"
#include "dbm/dbm.h"

#include <algorithm>
#include <cassert>

namespace oracle {

using fixture::ClockConstraint;
using fixture::EdgeSpec;
using Rel = ClockConstraint::Relation;

namespace {

// Index 0 of a DBM is the reference clock, always zero, so clock 0 sits at index 1. A missing
// clock maps to the reference, which turns x <= 3 into x - 0 <= 3.
uint32_t zoneIndex(int clock)
{
    return clock == fixture::NO_CLOCK ? 0u : static_cast<uint32_t>(clock + 1);
}

// Entry 0 is set as well when a constraint has only one clock; readers of the masks start at index
// 1.
void clocksOf(const std::vector<ClockConstraint>& constraints, std::vector<bool>& mask)
{
    for (const ClockConstraint& c : constraints) {
        mask[zoneIndex(c.x)] = true;
        mask[zoneIndex(c.y)] = true;
    }
}

} // namespace

// Collects the extrapolation bounds, then the active clocks per process and location. A clock
// compared with 2 and 3 gets bound 3; one that is never compared keeps minus infinity. Constraints
// between two clocks only set a flag, which explore() refuses.
ReferenceExplorer::ReferenceExplorer(const fixture::NetworkSpec& network)
    : network(network), dim(static_cast<uint32_t>(network.clocks.size() + 1)),
      maxBounds(dim, dbm_MINUS_INFINITY)
{
    maxBounds[0] = 0;
    auto raise = [this](const std::vector<ClockConstraint>& constraints) {
        for (const ClockConstraint& c : constraints) {
            if (c.y != fixture::NO_CLOCK) {
                differences = true;
                continue;
            }
            const int32_t bound = std::abs(c.bound);
            maxBounds[zoneIndex(c.x)] = std::max(maxBounds[zoneIndex(c.x)], bound);
        }
    };
    for (const fixture::ProcessSpec& p : network.processes) {
        for (const fixture::LocationSpec& l : p.locations)
            raise(l.invariant);
        for (const EdgeSpec& e : p.edges)
            raise(e.clockGuard);
    }

    // Fixpoint of: read in the invariant, in a leaving guard, or active at
    // the target and not reset on the way.
    for (const fixture::ProcessSpec& p : network.processes) {
        std::vector<std::vector<bool>> masks(p.locations.size(), std::vector<bool>(dim, false));
        for (size_t l = 0; l < p.locations.size(); ++l)
            clocksOf(p.locations[l].invariant, masks[l]);
        for (const EdgeSpec& e : p.edges)
            clocksOf(e.clockGuard, masks[e.source]);
        // Activity flows backwards along edges until nothing changes; entries only turn from false
        // to true, so this ends. In committedAndUrgent, P reads x at a, but d -> a resets it, so x
        // stays inactive for P in d and therefore in c.
        for (bool changed = true; changed;) {
            changed = false;
            for (const EdgeSpec& e : p.edges)
                for (uint32_t k = 1; k < dim; ++k) {
                    if (!masks[e.target][k] || masks[e.source][k])
                        continue;
                    const std::vector<int> written = e.writtenClocks();
                    if (std::find(written.begin(), written.end(), static_cast<int>(k - 1)) !=
                        written.end())
                        continue;
                    masks[e.source][k] = true;
                    changed = true;
                }
        }
        active.push_back(std::move(masks));
    }
}

bool ReferenceExplorer::isCommitted(const Discrete& state, int process) const
{
    return network.processes[process].locations[state[process]].committed;
}

// A discrete state holds one location per process, followed by the integers, so the values start
// after the last process.
bool ReferenceExplorer::guardHolds(const EdgeSpec& edge, const Discrete& state) const
{
    const int32_t* values = state.data() + network.processes.size();
    return fixture::evaluate(edge.guard, values) != 0;
}

// Intersects the zone with each constraint and stops at the first that empties it; the caller must
// then drop the zone. Lower bounds are turned round to fit the DBM form: x >= 2 becomes 0 - x <=
// -2.
bool ReferenceExplorer::constrain(Zone& zone, const std::vector<ClockConstraint>& constraints) const
{
    for (const ClockConstraint& c : constraints) {
        const uint32_t x = zoneIndex(c.x), y = zoneIndex(c.y);
        bool nonEmpty = true;
        switch (c.relation) {
        case Rel::Less:
            nonEmpty = dbm_constrain1(zone.data(), dim, x, y, dbm_bound2raw(c.bound, true));
            break;
        case Rel::LessEqual:
            nonEmpty = dbm_constrain1(zone.data(), dim, x, y, dbm_bound2raw(c.bound, false));
            break;
        case Rel::Greater:
            nonEmpty = dbm_constrain1(zone.data(), dim, y, x, dbm_bound2raw(-c.bound, true));
            break;
        case Rel::GreaterEqual:
            nonEmpty = dbm_constrain1(zone.data(), dim, y, x, dbm_bound2raw(-c.bound, false));
            break;
        case Rel::Equal:
            nonEmpty = dbm_constrain1(zone.data(), dim, x, y, dbm_bound2raw(c.bound, false)) &&
                dbm_constrain1(zone.data(), dim, y, x, dbm_bound2raw(-c.bound, false));
            break;
        }
        if (!nonEmpty)
            return false;
    }
    return true;
}

// Time stops in a committed or urgent location, and also while an urgent channel could
// synchronise. Only integer guards are consulted for that, so the answer holds for the whole zone.
bool ReferenceExplorer::mayDelay(const Discrete& state) const
{
    const size_t processes = network.processes.size();
    for (size_t p = 0; p < processes; ++p) {
        const fixture::LocationSpec& l = network.processes[p].locations[state[p]];
        if (l.committed || l.urgent)
            return false;
    }
    // An enabled urgent synchronisation (urgent edges carry no clock guard).
    for (size_t p = 0; p < processes; ++p)
        for (const EdgeSpec& e : network.processes[p].edges) {
            if (e.source != state[p] || e.channel < 0 || !e.send ||
                !network.channels[e.channel].urgent || !guardHolds(e, state))
                continue;
            // A broadcast needs no receiver, so the sender alone is enough to stop time.
            if (network.channels[e.channel].broadcast)
                return false;
            for (size_t q = 0; q < processes; ++q)
                for (const EdgeSpec& f : network.processes[q].edges)
                    if (q != p && f.source == state[q] && f.channel == e.channel && !f.send &&
                        guardHolds(f, state))
                        return false;
        }
    return true;
}

Discrete ReferenceExplorer::initialDiscrete() const
{
    Discrete initial;
    for (const fixture::ProcessSpec& p : network.processes)
        initial.push_back(p.initial);
    for (const fixture::IntVariableSpec& v : network.ints)
        initial.push_back(v.init);
    return initial;
}

void ReferenceExplorer::explore()
{
    // The bounds leave out constraints between clocks, so extrapolating with them could add
    // behaviour the model does not have.
    assert(!differences && "Extra_M widens across clock differences");
    Discrete initial = initialDiscrete();
    Zone zone(dim * dim);
    dbm_zero(zone.data(), dim, dim);
    if (finish(initial, zone))
        store(initial, zone);
    while (!waiting.empty()) {
        // The entry is moved out before it is expanded, because store() appends to waiting during
        // the expansion. Taking from the back makes the order depth first.
        auto [discrete, z] = std::move(waiting.back());
        waiting.pop_back();
        successors(discrete, z);
    }
}

void ReferenceExplorer::successors(const Discrete& source, const Zone& zone)
{
    const int processes = static_cast<int>(network.processes.size());
    for (int p = 0; p < processes; ++p)
        for (const EdgeSpec& e : network.processes[p].edges) {
            if (e.source != source[p])
                continue;
            if (e.channel < 0) {
                fire(source, zone, {{p, &e}});
                continue;
            }
            if (!e.send)
                continue;
            if (!network.channels[e.channel].broadcast) {
                for (int q = 0; q < processes; ++q)
                    for (const EdgeSpec& f : network.processes[q].edges)
                        if (q != p && f.source == source[q] && f.channel == e.channel && !f.send)
                            fire(source, zone, {{p, &e}, {q, &f}});
                continue;
            }
            // Broadcast: every combination of one enabled receiver per process.
            std::vector<std::vector<Edge>> choices;
            // A process with no enabled receiver is left out of the choices instead of blocking
            // the send.
            for (int q = 0; q < processes; ++q) {
                std::vector<Edge> enabled;
                for (const EdgeSpec& f : network.processes[q].edges)
                    if (q != p && f.source == source[q] && f.channel == e.channel && !f.send &&
                        guardHolds(f, source)) {
                        // With a clock guard, being enabled could differ within one zone, and this
                        // choice would be wrong for part of it.
                        assert(f.clockGuard.empty());
                        enabled.push_back({q, &f});
                    }
                if (!enabled.empty())
                    choices.push_back(std::move(enabled));
            }
            // pick counts like an odometer with one digit per receiving process. For choices of
            // sizes 2 and 1 it fires (0, 0) and (1, 0), then both digits wrap and k reaches 2,
            // which ends the loop. With no receivers the sender fires once, alone.
            std::vector<size_t> pick(choices.size(), 0);
            for (;;) {
                std::vector<Edge> edges{{p, &e}};
                for (size_t k = 0; k < choices.size(); ++k)
                    edges.push_back(choices[k][pick[k]]);
                fire(source, zone, edges);
                size_t k = 0;
                while (k < choices.size() && ++pick[k] == choices[k].size())
                    pick[k++] = 0;
                if (k == choices.size())
                    break;
            }
        }
}

void ReferenceExplorer::fire(const Discrete& source, const Zone& zone,
                             const std::vector<Edge>& edges)
{
    // Works on a copy, since the same source zone serves the other combinations and a failed step
    // leaves its zone half changed.
    Zone target = zone;
    Discrete next;
    if (apply(source, target, edges, next) && finish(next, target))
        store(next, target);
}

// Takes the discrete step without letting time pass. All integer guards are read in the source
// state, before any update: in the broadcast model, R2's k == 1 must not see the raise made by the
// same send. On false, neither zone nor next may be used.
bool ReferenceExplorer::apply(const Discrete& source, Zone& zone, const std::vector<Edge>& edges,
                              Discrete& next) const
{
    const int processes = static_cast<int>(network.processes.size());
    bool anyCommitted = false, movesCommitted = false;
    for (int p = 0; p < processes; ++p)
        anyCommitted = anyCommitted || isCommitted(source, p);
    for (const Edge& e : edges) {
        movesCommitted = movesCommitted || isCommitted(source, e.process);
        if (!guardHolds(*e.spec, source))
            return false;
    }
    // While some process is committed, at least one participant must leave a committed location.
    if (anyCommitted && !movesCommitted)
        return false;
    // All clock guards come before the first reset, or a reset by one participant could change
    // what another's guard sees.
    for (const Edge& e : edges)
        if (!constrain(zone, e.spec->clockGuard))
            return false;
    next = source;
    for (const Edge& e : edges)
        next[e.process] = e.spec->target;
    int32_t* values = next.data() + processes;
    // Updates run in edge order, the sender first, and each sees the values written before it. A
    // value outside its range disables the whole step.
    for (const Edge& e : edges) {
        for (const fixture::Assignment& a : e.spec->assignments) {
            const int32_t value = fixture::evaluate(a.value, values);
            const fixture::IntVariableSpec& v = network.ints[a.variable];
            if (value < v.min || value > v.max)
                return false;
            values[a.variable] = value;
        }
        for (const fixture::ClockReset& r : e.spec->resets)
            dbm_updateValue(zone.data(), dim, zoneIndex(r.clock), r.value);
    }
    return true;
}

// Delay comes first and the invariants then cut it back: x = 0 grows to x >= 0 and ends as [0, 3]
// under x <= 3. An empty result means the target cannot be entered.
bool ReferenceExplorer::settle(const Discrete& target, Zone& zone) const
{
    if (mayDelay(target))
        dbm_up(zone.data(), dim);
    for (size_t p = 0; p < network.processes.size(); ++p)
        if (!constrain(zone, network.processes[p].locations[target[p]].invariant))
            return false;
    return true;
}

// Brings a zone into the form that is stored. A clock that no process will read before its next
// reset is freed, so states differing only in it coincide; extrapolation then keeps the number of
// zones finite.
bool ReferenceExplorer::finish(Discrete& target, Zone& zone)
{
    const size_t processes = network.processes.size();
    if (!settle(target, zone))
        return false;
    for (uint32_t k = 1; k < dim; ++k) {
        bool used = false;
        for (size_t p = 0; p < processes; ++p)
            used = used || active[p][target[p]][k];
        if (!used)
            dbm_freeClock(zone.data(), dim, k);
    }
    dbm_extrapolateMaxBounds(zone.data(), dim, maxBounds.data());
    return true;
}

// Keeps the zones of one discrete part free of inclusions. With [0, 2] stored, [1, 2] is dropped,
// while [0, 3] replaces it. Zones are compared one to one, so a zone covered only by a union is
// still stored. Every entry in passed ends up with at least one zone.
void ReferenceExplorer::store(const Discrete& target, const Zone& zone)
{
    std::vector<Zone>& zones = passed[target];
    for (const Zone& z : zones) {
        const relation_t r = dbm_relation(zone.data(), z.data(), dim);
        if (r == SUBSET || r == EQUAL)
            return;
    }
    zones.erase(std::remove_if(zones.begin(), zones.end(),
                               [&](const Zone& z) {
                                   return dbm_relation(zone.data(), z.data(), dim) == SUPERSET;
                               }),
                zones.end());
    zones.push_back(zone);
    // A replaced zone leaves passed but not waiting, so it may still be expanded; its successors
    // add nothing beyond those of the larger zone.
    waiting.emplace_back(target, zone);
}

int ReferenceExplorer::storedCount() const
{
    int count = 0;
    for (const auto& [discrete, zones] : passed)
        count += static_cast<int>(zones.size());
    return count;
}

std::vector<Discrete> ReferenceExplorer::reached() const
{
    std::vector<Discrete> parts;
    for (const auto& [discrete, zones] : passed)
        parts.push_back(discrete);
    return parts;
}

// The goal sees locations and integers but no clock values.
bool ReferenceExplorer::reaches(const std::function<bool(const Discrete&)>& goal) const
{
    for (const auto& [discrete, zones] : passed)
        if (goal(discrete))
            return true;
    return false;
}

// Checks that the edges form one legal synchronisation, with the sender first; an empty string
// means they do. Integer guards of the listed edges and clock guards are left to apply().
std::string ReferenceExplorer::shapeError(const Discrete& source,
                                          const std::vector<Edge>& edges) const
{
    const int processes = static_cast<int>(network.processes.size());
    if (edges.empty())
        return "no edge";
    std::vector<bool> moves(processes, false);
    for (const Edge& e : edges) {
        if (moves[e.process])
            return "a process moves twice";
        moves[e.process] = true;
        if (e.spec->source != source[e.process])
            return "an edge leaves another location";
    }
    const EdgeSpec& first = *edges.front().spec;
    if (first.channel < 0)
        return edges.size() == 1 ? "" : "an internal edge with company";
    if (!first.send)
        return "a receiver without sender";
    for (size_t k = 1; k < edges.size(); ++k)
        if (edges[k].spec->channel != first.channel || edges[k].spec->send)
            return "a partner not receiving on the sender's channel";
    if (!network.channels[first.channel].broadcast)
        return edges.size() == 2 ? "" : "a handshake without exactly one receiver";
    // Broadcast: every other process with an enabled receiving edge takes one.
    for (int q = 0; q < processes; ++q) {
        if (q == edges.front().process || moves[q])
            continue;
        // Receivers may not opt out of a broadcast. At k = 0 in the broadcast model, leaving out
        // R1 is an error, but R2, whose guard needs k == 1, is rightly absent.
        for (const EdgeSpec& f : network.processes[q].edges)
            if (f.source == source[q] && f.channel == first.channel && !f.send &&
                guardHolds(f, source))
                return "a broadcast leaves out an enabled receiver";
    }
    return "";
}

// Carries one zone through the whole trace and returns the final discrete part. It uses settle()
// and not finish(): freed clocks or extrapolated bounds could admit a trace that no real timing
// can follow. The reason for a failure is written only if why is given.
std::optional<Discrete> ReferenceExplorer::replay(const std::vector<Step>& steps,
                                                  std::string* why) const
{
    auto fail = [why](std::string reason) -> std::optional<Discrete> {
        if (why != nullptr)
            *why = std::move(reason);
        return std::nullopt;
    };
    Discrete discrete = initialDiscrete();
    Zone zone(dim * dim);
    dbm_zero(zone.data(), dim, dim);
    if (!settle(discrete, zone))
        return fail("the initial state violates its invariants");
    for (size_t k = 0; k < steps.size(); ++k) {
        const std::string at = "step " + std::to_string(k) + ": ";
        std::vector<Edge> edges;
        for (const StepEdge& e : steps[k]) {
            // Indices come from the caller, so they are checked before a pointer to the edge is
            // formed.
            if (e.process < 0 || static_cast<size_t>(e.process) >= network.processes.size() ||
                e.edge < 0 ||
                static_cast<size_t>(e.edge) >= network.processes[e.process].edges.size())
                return fail(at + "no such edge");
            edges.push_back({e.process, &network.processes[e.process].edges[e.edge]});
        }
        const std::string shape = shapeError(discrete, edges);
        if (!shape.empty())
            return fail(at + shape);
        Discrete next;
        if (!apply(discrete, zone, edges, next))
            return fail(at + "not enabled");
        if (!settle(next, zone))
            return fail(at + "the invariants leave nothing");
        discrete = std::move(next);
    }
    return discrete;
}

} // namespace oracle

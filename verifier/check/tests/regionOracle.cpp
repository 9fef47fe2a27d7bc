/*
 * Explores every reachable clock region of a small network by computing with one integer valuation
 * per region. The search takes delay and action steps from the initial state and keeps, for each
 * state, the fewest actions that lead there. Each successor is brought to canonical form before it
 * is stored, so two valuations of one region compare equal and the search is finite. A second pass
 * over the stored states derives the facts, following time onward from each one to decide
 * deadlock.
 */
#include "verifier/check/tests/regionOracle.h"

#include <algorithm>
#include <cassert>
#include <deque>
#include <map>
#include <optional>
#include <set>

namespace regionoracle {

namespace {

using fixture::ClockConstraint;
using fixture::EdgeSpec;
using fixture::NetworkSpec;
using Rel = ClockConstraint::Relation;

// A region: locations, integer values, then per clock six times its
// representative value. Fractions are 0, or 3 alone, or 2 and 4 for two
// distinct ones; clocks above the largest constant sit at 6 * (M + 1).
using State = std::vector<int32_t>;

// Six is divisible by two and three, so a half (3) and the thirds (2 and 4) are whole numbers and
// bounds compare without rounding: 1.5 is 9, below 2 because 9 < 12.
constexpr int32_t SCALE = 6;

class Explorer
{
public:
    Explorer(const NetworkSpec& network, int32_t maxConstant)
        : network(network), processes(static_cast<int>(network.processes.size())),
          ints(static_cast<int>(network.ints.size())),
          clocks(static_cast<int>(network.clocks.size())), cap(SCALE * (maxConstant + 1))
    {
        // Two clocks have at most two distinct fractions, which is all that canonical() can tell
        // apart.
        assert(clocks <= 2);
        for (const fixture::ChannelSpec& c : network.channels) {
            assert(!c.urgent && !c.broadcast);
            (void)c;
        }
    }

    Facts run();

private:
    int32_t& clock(State& s, int k) const { return s[processes + ints + k]; }
    int32_t clock(const State& s, int k) const { return s[processes + ints + k]; }
    const int32_t* values(const State& s) const { return s.data() + processes; }

    void canonical(State& s) const;
    std::optional<State> delayed(const State& s) const;
    bool holds(const State& s, const std::vector<ClockConstraint>& constraints) const;
    bool invariantsHold(const State& s) const;
    bool mayDelay(const State& s) const;
    std::vector<State> actions(const State& s) const;
    void fire(const State& s, const std::vector<std::pair<int, const EdgeSpec*>>& edges,
              std::vector<State>& out) const;

    const NetworkSpec& network;
    int processes;
    int ints;
    int clocks;
    // Stands for all values above the largest constant: 24 when that is 3. Bounds must not exceed
    // the constant, as x == 4 would then hold for every such value.
    int32_t cap;
};

void Explorer::canonical(State& s) const
{
    std::vector<int32_t> fractions;
    for (int k = 0; k < clocks; ++k) {
        int32_t& v = clock(s, k);
        // The largest constant itself stays exact: with cap 24, 18 is kept and 19 becomes 24.
        if (v > cap - SCALE)
            v = cap;
        else if (v % SCALE != 0)
            fractions.push_back(v % SCALE);
    }
    std::sort(fractions.begin(), fractions.end());
    fractions.erase(std::unique(fractions.begin(), fractions.end()), fractions.end());
    for (int k = 0; k < clocks; ++k) {
        int32_t& v = clock(s, k);
        if (v == cap || v % SCALE == 0)
            continue;
        const auto rank =
            std::find(fractions.begin(), fractions.end(), v % SCALE) - fractions.begin();
        // Only the order of the fractions matters: 7 and 9 become 8 and 10, while a lone fraction
        // becomes 3.
        const int32_t fraction = fractions.size() == 1 ? 3 : (rank == 0 ? 2 : 4);
        v = v - v % SCALE + fraction;
    }
}

// The next region time reaches, or none when every clock is above the
// constants (time changes nothing any more).
std::optional<State> Explorer::delayed(const State& s) const
{
    State next = s;
    bool anyBelow = false;
    bool anyInteger = false;
    int32_t largestFraction = 0;
    for (int k = 0; k < clocks; ++k) {
        const int32_t v = clock(s, k);
        if (v == cap)
            continue;
        anyBelow = true;
        if (v % SCALE == 0)
            anyInteger = true;
        largestFraction = std::max(largestFraction, v % SCALE);
    }
    if (!anyBelow)
        return std::nullopt;
    for (int k = 0; k < clocks; ++k) {
        int32_t& v = clock(next, k);
        if (v == cap)
            continue;
        // Clocks on an integer leave it first; otherwise all move until the largest fraction
        // reaches the next integer. With largest constant 3, 6 and 9 become 7 and 9, in canonical
        // form 8 and 10. The next step adds 2 and gives 10 and 12, in canonical form 9 and 12.
        if (anyInteger)
            v += v % SCALE == 0 ? 1 : 0; // below every other fraction
        else
            v += SCALE - largestFraction;
    }
    canonical(next);
    return next;
}

bool Explorer::holds(const State& s, const std::vector<ClockConstraint>& constraints) const
{
    for (const ClockConstraint& c : constraints) {
        assert(c.y == fixture::NO_CLOCK);
        const int32_t v = clock(s, c.x);
        const int32_t b = SCALE * c.bound;
        bool ok = false;
        switch (c.relation) {
        case Rel::Less: ok = v < b; break;
        case Rel::LessEqual: ok = v <= b; break;
        case Rel::Equal: ok = v == b; break;
        case Rel::GreaterEqual: ok = v >= b; break;
        case Rel::Greater: ok = v > b; break;
        }
        if (!ok)
            return false;
    }
    return true;
}

bool Explorer::invariantsHold(const State& s) const
{
    for (int p = 0; p < processes; ++p)
        if (!holds(s, network.processes[p].locations[s[p]].invariant))
            return false;
    return true;
}

bool Explorer::mayDelay(const State& s) const
{
    for (int p = 0; p < processes; ++p) {
        const fixture::LocationSpec& l = network.processes[p].locations[s[p]];
        if (l.committed || l.urgent)
            return false;
    }
    return true;
}

// Takes one edge, or a sender and its receiver in that order. All guards are tested on the state
// before the step, so an update of one edge cannot enable the other.
void Explorer::fire(const State& s, const std::vector<std::pair<int, const EdgeSpec*>>& edges,
                    std::vector<State>& out) const
{
    bool anyCommitted = false;
    bool movesCommitted = false;
    for (int p = 0; p < processes; ++p)
        anyCommitted = anyCommitted || network.processes[p].locations[s[p]].committed;
    for (const auto& [p, e] : edges) {
        movesCommitted = movesCommitted || network.processes[p].locations[s[p]].committed;
        if (fixture::evaluate(e->guard, values(s)) == 0 || !holds(s, e->clockGuard))
            return;
    }
    // While some process is in a committed location, a step has to move such a process; in a
    // handshake one of the two is enough.
    if (anyCommitted && !movesCommitted)
        return;
    State next = s;
    for (const auto& [p, e] : edges)
        next[p] = e->target;
    int32_t* vars = next.data() + processes;
    // Updates run in order on the new values, so a receiver reads what its sender has just
    // assigned. A value out of range drops the whole successor.
    for (const auto& [p, e] : edges) {
        for (const fixture::Assignment& a : e->assignments) {
            const int32_t value = fixture::evaluate(a.value, vars);
            const fixture::IntVariableSpec& v = network.ints[a.variable];
            if (value < v.min || value > v.max)
                return;
            vars[a.variable] = value;
        }
        for (const fixture::ClockReset& r : e->resets)
            clock(next, r.clock) = SCALE * r.value;
    }
    // A reset can leave a lone fraction of 2 or 4: 8 and 10 with the first clock reset give 0 and
    // 10, which has to be stored as 0 and 9.
    canonical(next);
    if (invariantsHold(next))
        out.push_back(next);
}

std::vector<State> Explorer::actions(const State& s) const
{
    std::vector<State> out;
    for (int p = 0; p < processes; ++p)
        for (const EdgeSpec& e : network.processes[p].edges) {
            if (e.source != s[p])
                continue;
            if (e.channel < 0) {
                fire(s, {{p, &e}}, out);
                continue;
            }
            if (!e.send)
                continue;
            for (int q = 0; q < processes; ++q)
                for (const EdgeSpec& f : network.processes[q].edges)
                    if (q != p && f.source == s[q] && f.channel == e.channel && !f.send)
                        fire(s, {{p, &e}, {q, &f}}, out);
        }
    return out;
}

Facts Explorer::run()
{
    Facts facts;
    for (const fixture::ProcessSpec& p : network.processes)
        facts.fewestSteps.emplace_back(p.locations.size(), -1);
    facts.largestScaled.assign(clocks, 0);

    State initial;
    for (const fixture::ProcessSpec& p : network.processes)
        initial.push_back(p.initial);
    for (const fixture::IntVariableSpec& v : network.ints)
        initial.push_back(v.init);
    for (int k = 0; k < clocks; ++k)
        initial.push_back(0);
    // An initial state outside its invariants gives no reached states, -1 for every location and
    // no deadlock.
    if (!invariantsHold(initial))
        return facts;

    // Fewest actions first: delays cost nothing (0-1 breadth-first).
    std::map<State, int> steps;
    std::deque<State> pending{initial};
    steps[initial] = 0;
    std::set<State> done;
    while (!pending.empty()) {
        State s = pending.front();
        pending.pop_front();
        const int depth = steps[s];
        // A state is queued again when a shorter way to it is found. Its first removal has the
        // fewest actions, so later copies are dropped.
        if (!done.insert(s).second)
            continue;
        auto reach = [&](const State& t, int d, bool front) {
            auto found = steps.find(t);
            if (found != steps.end() && found->second <= d)
                return;
            steps[t] = d;
            // Free steps go to the front and actions to the back, which keeps the queue ordered by
            // depth.
            if (front)
                pending.push_front(t);
            else
                pending.push_back(t);
        };
        // Time passes one region at a time, so a delay cannot jump over a region that breaks an
        // invariant.
        if (mayDelay(s)) {
            std::optional<State> later = delayed(s);
            if (later && *later != s && invariantsHold(*later))
                reach(*later, depth, true);
        }
        for (const State& t : actions(s))
            reach(t, depth + 1, false);
    }

    for (const auto& [s, depth] : steps) {
        for (int p = 0; p < processes; ++p) {
            int& fewest = facts.fewestSteps[p][s[p]];
            if (fewest < 0 || depth < fewest)
                fewest = depth;
        }
        for (int k = 0; k < clocks; ++k)
            facts.largestScaled[k] = std::max(facts.largestScaled[k], clock(s, k));

        // Deadlocked: no action from here nor from any region time reaches.
        bool stuck = true;
        State at = s;
        // With x at 1, guard x >= 2 and invariant x <= 3, the walk goes from 6 over 9 to 12, where
        // the action is found. With invariant x <= 1 it stops before 9 and the state is stuck.
        // Clocks only grow, up to cap, so the walk ends.
        for (;;) {
            if (!actions(at).empty()) {
                stuck = false;
                break;
            }
            if (!mayDelay(at))
                break;
            std::optional<State> later = delayed(at);
            if (!later || *later == at || !invariantsHold(*later))
                break;
            at = *later;
        }
        facts.deadlock = facts.deadlock || stuck;
        Facts::Reached r;
        r.locations.assign(s.begin(), s.begin() + processes);
        r.integers.assign(s.begin() + processes, s.begin() + processes + ints);
        for (int k = 0; k < clocks; ++k)
            r.scaled.push_back(clock(s, k));
        r.deadlocked = stuck;
        facts.reached.push_back(r);
    }
    return facts;
}

} // namespace

Facts explore(const fixture::NetworkSpec& network, int32_t maxConstant)
{
    return Explorer(network, maxConstant).run();
}

} // namespace regionoracle

// Replay steps that are no transition of the branch's state: an edge that
// leaves another location, a failing integer guard, a handshake without its
// partner or in the wrong order, a broadcast that leaves out an enabled
// receiver or takes a disabled one, and the committed-location rule. Such a
// step ends the branch; a real transition moves every process it names.

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "verifier/check/replay/Path.h"
#include "verifier/check/replay/buildPath.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/network/ControlState.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/tests/support/SystemFixture.h"
#include "verifier/model/tests/support/TestNetworkExpressions.h"
#include "verifier/search/FilterConfiguration.h"
#include "verifier/search/traces/Trace.h"

namespace {

// Processes, each starting in its location 0 unless a case says otherwise:
//   0 P:  A -[v == 0]-> B
//   1 S:  A -[c!]-> B          2 R:  A -[c?]-> B
//   3 Q:  K (committed) -> L
//   4 W:  A -[b!]-> B          (b broadcast)
//   5 U1: A -[b?]-> B          6 U2: A -[v == 0, b?]-> B
enum Proc { P, S, R, Q, W, U1, U2, PROCESSES };

fixture::NetworkSpec network()
{
    fixture::NetworkSpec n;
    const int v = n.intVariable("v", -2, 2);
    const int c = n.channel("c");
    const int b = n.channel("b", false, true);
    auto twoLocations = [&](const char* name) -> fixture::ProcessSpec& {
        fixture::ProcessSpec& p = n.process(name);
        p.location(std::string(name) + "_A");
        p.location(std::string(name) + "_B");
        return p;
    };
    twoLocations("P").edge(0, 1).guard = eq(fixture::var(v), 0);
    fixture::EdgeSpec& send = twoLocations("S").edge(0, 1);
    send.channel = c;
    send.send = true;
    twoLocations("R").edge(0, 1).channel = c;
    fixture::ProcessSpec& q = n.process("Q");
    q.location("K", true);
    q.location("L");
    q.edge(0, 1);
    fixture::EdgeSpec& shout = twoLocations("W").edge(0, 1);
    shout.channel = b;
    shout.send = true;
    twoLocations("U1").edge(0, 1).channel = b;
    fixture::EdgeSpec& guarded = twoLocations("U2").edge(0, 1);
    guarded.channel = b;
    guarded.guard = eq(fixture::var(v), 0);
    return n;
}

struct Case
{
    const char* what;
    std::vector<int> locations; // of every process
    int32_t v;
    std::vector<Proc> step; // the edge of each named process, in this order
    bool takes;             // the step is a transition of the state
};

// Q starts in L unless a case puts it in its committed K.
const std::vector<int> free_ = {0, 0, 0, 1, 0, 0, 0};
const std::vector<int> committedQ = {0, 0, 0, 0, 0, 0, 0};

const std::vector<Case> cases = {
    {"internal edge with its guard", free_, 0, {P}, true},
    {"internal edge, guard false", free_, 1, {P}, false},
    {"internal edge from another location", {1, 0, 0, 1, 0, 0, 0}, 0, {P}, false},
    {"handshake", free_, 0, {S, R}, true},
    {"handshake, receiver elsewhere", {0, 0, 1, 1, 0, 0, 0}, 0, {S, R}, false},
    {"handshake, sender elsewhere", {0, 1, 0, 1, 0, 0, 0}, 0, {S, R}, false},
    {"handshake, receiver first", free_, 0, {R, S}, false},
    {"handshake sender alone", free_, 0, {S}, false},
    {"handshake receiver alone", free_, 0, {R}, false},
    {"committed process moves", committedQ, 0, {Q}, true},
    {"other internal edge while committed", committedQ, 0, {P}, false},
    {"handshake of others while committed", committedQ, 0, {S, R}, false},
    {"broadcast with every enabled receiver", free_, 0, {W, U1, U2}, true},
    {"broadcast leaving out an enabled receiver", free_, 0, {W, U1}, false},
    {"broadcast with a disabled receiver", free_, 1, {W, U1, U2}, false},
    {"broadcast without the disabled receiver", free_, 1, {W, U1}, true},
    {"broadcast, no receiver where one can", free_, 1, {W}, false},
    {"broadcast sender alone", {0, 0, 0, 1, 0, 1, 1}, 0, {W}, true},
    {"broadcast with a receiver elsewhere", {0, 0, 0, 1, 0, 1, 1}, 0, {W, U1}, false},
};

TEST(PathSteps, AStepSurvivesOnlyAsATransitionEnabledInTheBranchState)
{
    const fixture::NetworkSpec spec = network();
    fixture::SystemFixture compiled(spec);
    FilterConfiguration configuration;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<const Edge*> edges;
        for (Proc p : c.step)
            edges.push_back(compiled.edge(p, 0));
        edges.push_back(nullptr);
        auto* trace = new MTSTrace();
        trace->pushFront(ConstEdgeArray(edges.data()));
        trace->reset();

        GlobalState* start = compiled.state(c.locations, {c.v});
        std::list<base::Pointer<Path>> leaves;
        buildPath(configuration, start, base::Pointer<Trace>(trace), leaves);
        if (!c.takes) {
            EXPECT_TRUE(leaves.empty());
        } else {
            ASSERT_EQ(leaves.size(), 1u);
            const GlobalState* reached = leaves.front()->state;
            for (int p = 0; p < PROCESSES; ++p) {
                bool moves = false;
                for (Proc q : c.step)
                    moves = moves || q == p;
                // Every edge here leads from a process's location 0 to 1.
                const unsigned expected = moves ? 1u : static_cast<unsigned>(c.locations[p]);
                EXPECT_EQ(reached->getLocation(p)->localIndex, expected) << "process " << p;
            }
            EXPECT_TRUE(leaves.front()->edges.equals(ConstEdgeArray(edges.data())));
        }
        start->release();
    }
}

// The goal search over a goal every state meets: a trace whose second step
// is not enabled where the first led finds no branch, its first step alone
// does.
TEST(PathSteps, ALaterStepThatIsNoTransitionGivesTheGoalError)
{
    const fixture::NetworkSpec spec = network();
    fixture::SystemFixture compiled(spec);
    FilterConfiguration configuration;
    const base::Pointer<TCTLExpression> anyState = fixture::clockCondition({});
    const Edge* internal[] = {compiled.edge(P, 0), nullptr};
    auto traceOf = [&](size_t steps) {
        auto* trace = new MTSTrace();
        for (size_t k = 0; k < steps; ++k)
            trace->pushFront(ConstEdgeArray(internal)); // P is in B after the first
        trace->reset();
        return base::Pointer<Trace>(trace);
    };
    GlobalState* start = compiled.state(free_, {0});

    base::Pointer<Path> leaf = buildPath(configuration, start, traceOf(1), anyState);
    EXPECT_EQ(leaf->state->getLocation(P)->localIndex, 1u);
    try {
        buildPath(configuration, start, traceOf(2), anyState);
        ADD_FAILURE() << "the second step leaves A, where P no longer is";
    } catch (const Bug& bug) {
        EXPECT_STREQ(bug.what(), "Goal state does not satisfy property");
    }
    start->release();
}

} // namespace

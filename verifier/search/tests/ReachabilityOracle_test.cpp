// Stored states and reached discrete parts of full searches, against the
// reference explorer: hand-worked models and Fischer's protocol.
#include "verifier/model/GlobalState.h"
#include "verifier/search/tests/referenceExplorer.h"
#include "verifier/search/tests/searchHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace {

using fixture::ClockConstraint;
using fixture::NetworkSpec;
using fixture::NO_CLOCK;
using fixture::SystemFixture;
using Rel = ClockConstraint::Relation;

// One clock, a loop that resets it inside the invariant: the successor is
// covered by the initial zone x in [0, 3]. One state.
NetworkSpec resetLoop()
{
    NetworkSpec n;
    int x = n.clock("x");
    fixture::ProcessSpec& p = n.process("P");
    int l = p.location("l", false, false, {{x, NO_CLOCK, Rel::LessEqual, 3}});
    fixture::EdgeSpec& e = p.edge(l, l);
    e.clockGuard = {{x, NO_CLOCK, Rel::GreaterEqual, 2}};
    e.resets = {{x}};
    return n;
}

// a (x >= 0) -x >= 1-> b (x <= 2) -x == 2, x = 0-> a: a's zone is all of
// x >= 0, b's 1 <= x <= 2, and the way back is covered. Two states.
NetworkSpec twoPhase()
{
    NetworkSpec n;
    int x = n.clock("x");
    fixture::ProcessSpec& p = n.process("P");
    int a = p.location("a");
    int b = p.location("b", false, false, {{x, NO_CLOCK, Rel::LessEqual, 2}});
    p.edge(a, b).clockGuard = {{x, NO_CLOCK, Rel::GreaterEqual, 1}};
    fixture::EdgeSpec& back = p.edge(b, a);
    back.clockGuard = {{x, NO_CLOCK, Rel::Equal, 2}};
    back.resets = {{x}};
    return n;
}

// A counter k in [0, 3] raised by a loop, and a handshake that moves Q
// once k is 3: k = 0..3 with Q waiting, then k = 3 with Q done. Five states.
NetworkSpec counterAndHandshake()
{
    NetworkSpec n;
    n.clock("x");
    int k = n.intVariable("k", 0, 3);
    int c = n.channel("c");
    fixture::ProcessSpec& p = n.process("P");
    int l = p.location("l");
    fixture::EdgeSpec& up = p.edge(l, l);
    up.guard = fixture::var(k) < 3;
    up.assignments = {{k, fixture::var(k) + 1}};
    fixture::EdgeSpec& send = p.edge(l, l);
    send.guard = fixture::eq(fixture::var(k), 3);
    send.channel = c;
    send.send = true;
    fixture::ProcessSpec& q = n.process("Q");
    int wait = q.location("wait"), done = q.location("done");
    q.edge(wait, done).channel = c;
    return n;
}

// Fischer's protocol for n processes with k = 2; `faulty` enters the
// critical section with x >= k instead of x > k.
NetworkSpec fischer(int processes, bool faulty)
{
    NetworkSpec n;
    const int32_t k = 2;
    int id = n.intVariable("id", 0, processes);
    for (int i = 1; i <= processes; ++i)
    {
        int x = n.clock("x" + std::to_string(i));
        fixture::ProcessSpec& p = n.process("P" + std::to_string(i));
        int a = p.location("A" + std::to_string(i));
        int req = p.location("req" + std::to_string(i), false, false, {{x, NO_CLOCK, Rel::LessEqual, k}});
        int wait = p.location("wait" + std::to_string(i));
        int cs = p.location("cs" + std::to_string(i));
        fixture::EdgeSpec& ask = p.edge(a, req);
        ask.guard = fixture::eq(fixture::var(id), 0);
        ask.resets = {{x}};
        fixture::EdgeSpec& claim = p.edge(req, wait);
        claim.clockGuard = {{x, NO_CLOCK, Rel::LessEqual, k}};
        claim.assignments = {{id, i}};
        claim.resets = {{x}};
        fixture::EdgeSpec& enter = p.edge(wait, cs);
        enter.guard = fixture::eq(fixture::var(id), i);
        enter.clockGuard = {{x, NO_CLOCK, faulty ? Rel::GreaterEqual : Rel::Greater, k}};
        fixture::EdgeSpec& retry = p.edge(wait, req);
        retry.guard = fixture::eq(fixture::var(id), 0);
        retry.resets = {{x}};
        p.edge(cs, a).assignments = {{id, 0}};
    }
    return n;
}

struct ModelCase
{
    std::string name;
    std::function<NetworkSpec()> build;
    int handCount;  // -1: not worked by hand
};

const ModelCase models[] = {
    {"resetLoop", resetLoop, 1},
    {"twoPhase", twoPhase, 2},
    {"counterAndHandshake", counterAndHandshake, 5},
    {"fischer2", [] { return fischer(2, false); }, -1},
    {"fischer2faulty", [] { return fischer(2, true); }, -1},
    {"fischer3", [] { return fischer(3, false); }, -1},
    {"fischer3faulty", [] { return fischer(3, true); }, -1},
    {"fischer4", [] { return fischer(4, false); }, -1},
    {"fischer4faulty", [] { return fischer(4, true); }, -1},
};

class ReachabilityOracleTest : public testing::TestWithParam<ModelCase>
{
};

TEST_P(ReachabilityOracleTest, StoredStatesEqualTheReference)
{
    const ModelCase& model = GetParam();
    const NetworkSpec network = model.build();
    oracle::ReferenceExplorer reference(network);
    reference.explore();
    if (model.handCount >= 0)
    {
        EXPECT_EQ(reference.storedCount(), model.handCount);
    }
    const std::vector<oracle::Discrete> reached = reference.reached();

    SystemFixture compiled(network);
    auto always = harness::goal([](const GlobalState*) { return true; });
    for (int representation : {0, 1})
        for (order_t order : {QUEUE_ORDER, STACK_ORDER})
        {
            SCOPED_TRACE(testing::Message() << "representation " << representation << " order " << order);
            harness::SearchOptions options;
            options.representation = representation;
            options.order = order;
            harness::Search search(compiled, options, always);
            search.run();
            EXPECT_EQ(search.filter().getPassedWaitingList()->getNumberOfStates(), reference.storedCount());
            const std::set<std::vector<int32_t>> seen(search.sink.seen.begin(), search.sink.seen.end());
            EXPECT_EQ(seen, std::set<std::vector<int32_t>>(reached.begin(), reached.end()));
        }
}

// Reductions drop states once explored: never more stored than the
// reference's full antichain, and every reachable discrete part still seen.
TEST_P(ReachabilityOracleTest, ReductionsStoreNoMoreAndReachTheSame)
{
    const NetworkSpec network = GetParam().build();
    oracle::ReferenceExplorer reference(network);
    reference.explore();
    const std::vector<oracle::Discrete> reached = reference.reached();

    SystemFixture compiled(network);
    auto always = harness::goal([](const GlobalState*) { return true; });
    for (int32_t reduction : {1, 2})
        for (order_t order : {QUEUE_ORDER, STACK_ORDER})
        {
            SCOPED_TRACE(testing::Message() << "reduction " << reduction << " order " << order);
            harness::SearchOptions options;
            options.reduction = reduction;
            options.order = order;
            harness::Search search(compiled, options, always);
            search.run();
            EXPECT_LE(search.filter().getPassedWaitingList()->getNumberOfStates(), reference.storedCount());
            const std::set<std::vector<int32_t>> seen(search.sink.seen.begin(), search.sink.seen.end());
            EXPECT_EQ(seen, std::set<std::vector<int32_t>>(reached.begin(), reached.end()));
        }
}

INSTANTIATE_TEST_SUITE_P(Models, ReachabilityOracleTest, testing::ValuesIn(models),
                         [](const testing::TestParamInfo<ModelCase>& info) { return info.param.name; });

// Mutual exclusion: two processes in their critical sections.
TEST(FischerVerdicts, OnlyTheFaultyGuardBreaksMutualExclusion)
{
    for (int processes : {2, 3})
        for (bool faulty : {false, true})
        {
            SCOPED_TRACE(testing::Message() << processes << (faulty ? " faulty" : " correct"));
            const NetworkSpec network = fischer(processes, faulty);
            auto twoInside = [processes](const std::vector<int32_t>& d) {
                int inside = 0;
                for (int p = 0; p < processes; ++p)
                    inside += d[p] == 3;
                return inside >= 2;
            };
            oracle::ReferenceExplorer reference(network);
            reference.explore();
            EXPECT_EQ(reference.reaches(twoInside), faulty);

            SystemFixture compiled(network);
            auto violation = harness::goal([&compiled, twoInside](const GlobalState* s) {
                return twoInside(harness::discreteOf(compiled, s));
            });
            for (order_t order : {QUEUE_ORDER, STACK_ORDER})
            {
                harness::Search search(compiled, {order, 0, 0, false}, violation);
                search.sink.stopWhen = [](const GlobalState*) { return true; };
                search.run();
                EXPECT_EQ(!search.sink.seen.empty(), faulty);
                if (!search.sink.seen.empty())
                {
                    EXPECT_TRUE(twoInside(search.sink.seen.front()));
                }
            }
        }
}

} // namespace

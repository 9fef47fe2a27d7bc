// Searches that store only some states (reductions 1 and 2) must still end:
// every cycle keeps a stored state. Two models where that needs care: a
// cycle reached only through a cross edge, and a saved state whose discrete
// part is met again, unsaved and larger.
#include "verifier/model/state/GlobalState.h"
#include "verifier/search/tests/referenceExplorer.h"
#include "verifier/search/tests/searchHarness.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

namespace {

using fixture::ClockConstraint;
using fixture::NetworkSpec;
using fixture::SystemFixture;
using Rel = ClockConstraint::Relation;

// s -> v, v -> a, a -> a, a -> u, v -> b, b -> u, u -> v: the depth-first
// marking closes v, a, u at a (already marked by its self-loop) and meets
// u again from b through a cross edge, so v, b, u, v needs a mark of its
// own. Committed v, b and u make those states unsaved under reduction 1
// too.
NetworkSpec crossEdgeCycle(bool committed)
{
    NetworkSpec n;
    n.clock("x");
    fixture::ProcessSpec& p = n.process("P");
    const int s = p.location("s");
    const int v = p.location("v", committed);
    const int a = p.location("a");
    const int u = p.location("u", committed);
    const int b = p.location("b", committed);
    p.edge(s, v);
    p.edge(v, a);
    p.edge(a, a);
    p.edge(a, u);
    p.edge(v, b);
    p.edge(b, u);
    p.edge(u, v);
    return n;
}

// P: L0 -x >= 1-> L, and L <-k == 0-> M both ways (L is a loop entry);
// Q: q0 -k = 1, x = 0-> q1. (L, q1, k = 1) is reached saved with x >= 1
// when P enters L after Q, and unsaved with x >= 0 when Q moves after P:
// whichever comes second covers or replaces the other, and the record
// must stay saved. Under reduction 2 exactly the initial state, (L, q0)
// and (L, q1) stay stored.
NetworkSpec savedThenWidened()
{
    NetworkSpec n;
    const int x = n.clock("x");
    const int k = n.intVariable("k", 0, 1);
    fixture::ProcessSpec& p = n.process("P");
    const int l0 = p.location("L0"), l = p.location("L"), m = p.location("M");
    p.edge(l0, l).clockGuard = {{x, fixture::NO_CLOCK, Rel::GreaterEqual, 1}};
    p.edge(l, m).guard = fixture::eq(fixture::var(k), 0);
    p.edge(m, l).guard = fixture::eq(fixture::var(k), 0);
    fixture::ProcessSpec& q = n.process("Q");
    const int q0 = q.location("q0"), q1 = q.location("q1");
    fixture::EdgeSpec& move = q.edge(q0, q1);
    move.assignments = {{k, 1}};
    move.resets = {{x}};
    return n;
}

struct TerminationCase
{
    std::string name;
    std::function<NetworkSpec()> build;
    int storedUnderReduction2; // -1: not worked by hand
};

const TerminationCase terminationCases[] = {
    {"crossEdgeCycle", [] { return crossEdgeCycle(false); }, -1},
    {"crossEdgeCycleCommitted", [] { return crossEdgeCycle(true); }, -1},
    {"savedThenWidened", savedThenWidened, 3},
};

void PrintTo(const TerminationCase& model, std::ostream* out)
{
    *out << model.name;
}

class ReductionTerminationTest : public testing::TestWithParam<TerminationCase>
{ };

// A search that went round an unmarked cycle would see the same states
// again and again; the sink stops it well past the model's size.
constexpr size_t SEEN_LIMIT = 1000;

TEST_P(ReductionTerminationTest, EndsWithTheReferenceStatesAndAgainOverTheKeptList)
{
    const NetworkSpec network = GetParam().build();
    oracle::ReferenceExplorer reference(network);
    reference.explore();
    const std::vector<oracle::Discrete> reached = reference.reached();
    const std::set<std::vector<int32_t>> expected(reached.begin(), reached.end());

    SystemFixture compiled(network);
    auto always = harness::goal([](const GlobalState*) { return true; });
    for (int32_t reduction : {1, 2})
        for (order_t order : {QUEUE_ORDER, STACK_ORDER})
            for (bool reuse : {false, true}) {
                SCOPED_TRACE(testing::Message() << "reduction " << reduction << " order " << order
                                                << (reuse ? " reuse" : ""));
                harness::SearchOptions options;
                options.reduction = reduction;
                options.order = order;
                options.reuse = reuse;
                harness::Search search(compiled, options, always);
                search.sink.stopWhen = [&search](const GlobalState*) {
                    return search.sink.seen.size() >= SEEN_LIMIT;
                };
                search.run();
                ASSERT_LT(search.sink.seen.size(), SEEN_LIMIT);
                EXPECT_EQ(std::set<std::vector<int32_t>>(search.sink.seen.begin(),
                                                         search.sink.seen.end()),
                          expected);
                const int stored = search.filter().getPassedWaitingList()->getNumberOfStates();
                EXPECT_LE(stored, reference.storedCount());
                if (reduction == 2 && GetParam().storedUnderReduction2 >= 0) {
                    EXPECT_EQ(stored, GetParam().storedUnderReduction2);
                }
                if (!reuse)
                    continue;
                // The kept list regenerates what it did not store.
                search.sink.seen.clear();
                search.resume();
                ASSERT_LT(search.sink.seen.size(), SEEN_LIMIT);
                EXPECT_EQ(std::set<std::vector<int32_t>>(search.sink.seen.begin(),
                                                         search.sink.seen.end()),
                          expected);
            }
}

INSTANTIATE_TEST_SUITE_P(Models, ReductionTerminationTest, testing::ValuesIn(terminationCases),
                         [](const testing::TestParamInfo<TerminationCase>& info) {
                             return info.param.name;
                         });

} // namespace

// The priority transition filter: transitions by descending priority, each
// from the part of the zone that higher priorities leave uncovered.
#include "dbm/constraints.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/tests/support/SystemFixture.h"
#include "verifier/pipeline/keys.h"
#include "verifier/search/tests/transitionRecording.h"
#include "verifier/search/transitions/PriorityTransitionFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace {

using fixture::NetworkSpec;
using fixture::NO_CLOCK;
using fixture::ProcessSpec;
using fixture::SystemFixture;
using Rel = fixture::ClockConstraint::Relation;
using testing_support::admits;
using testing_support::RecordingTransitionSink;

// Each test puts one state of a small network through a priority filter and compares the labels
// and zones a recording sink has collected. The sink and the system must be set before prepare,
// and prepare must come before the first state. The filter first defers the transitions of a
// state, which is where the test subclass stamps its priorities, then hands them on from highest
// to lowest. States go in by ownership, so pool contents show what became of them. X is the
// clock's index in the zone matrix, where index 0 is the reference clock.
constexpr unsigned X = 1;

// P0 in a, internal self-loops: 0.0 x <= 2, 0.1 x >= 1, 0.2 x <= 3,
// 0.3 x >= 9.
NetworkSpec guardedLoops()
{
    // The order of the guards gives the edge indices, which labels such as 0.2 and the priority
    // vectors both use.
    NetworkSpec n;
    int x = n.clock("x");
    ProcessSpec& p = n.process("P0");
    p.location("a");
    const std::vector<fixture::ClockConstraint> guards[] = {
        {{x, NO_CLOCK, Rel::LessEqual, 2}},
        {{x, NO_CLOCK, Rel::GreaterEqual, 1}},
        {{x, NO_CLOCK, Rel::LessEqual, 3}},
        {{x, NO_CLOCK, Rel::GreaterEqual, 9}},
    };
    for (const auto& guard : guards)
        p.edge(0, 0).clockGuard = guard;
    return n;
}

// Gives the transitions priorities by their first edge's index.
class PrioritisedFilter : public PriorityTransitionFilter
{
public:
    // Left empty, the base filter's priorities stand; otherwise it needs an entry for each edge
    // that can be deferred, as at() throws on a missing index.
    std::vector<int> priorityOfEdge;

protected:
    void defer(GlobalState* state, const Edge** edges) override
    {
        // The base call has to come first: it appends the transition that back() then refers to.
        PriorityTransitionFilter::defer(state, edges);
        if (!priorityOfEdge.empty())
            newestCollection().back().setPriority(priorityOfEdge.at(edges[0]->edgeIndex));
    }
};

struct Sample
{
    int x;
    bool admitted;
};

struct PriorityCase
{
    const char* name;
    std::vector<int> priorities; // per edge; empty: all 0
    std::vector<std::string> expected;
    // In the order of expected, not of the edges: the first list belongs to the transition handed
    // on first.
    std::vector<std::vector<Sample>> samples; // per transition
};

// In the second case 0.1 takes 1 <= x <= 5, which leaves x < 1 to 0.0 and 0.2. In the third, x <=
// 2 and x >= 1 together cover 0 to 5, so nothing is left for 0.2. Edge 0.3 is never expected,
// since the zone ends at 5.
const PriorityCase priorityCases[] = {
    {"all priority 0: guards on the whole zone",
     {},
     {"0.0", "0.1", "0.2"},
     {{{0, true}, {2, true}, {3, false}},
      {{1, true}, {5, true}, {0, false}},
      {{0, true}, {3, true}, {4, false}}}},
    {"higher priority covers part of the lower",
     {1, 2, 1, 0},
     {"0.1", "0.0", "0.2"},
     // 0.0 and 0.2 only where x < 1; equal priorities keep their order.
     {{{1, true}, {5, true}, {0, false}}, {{0, true}, {1, false}}, {{0, true}, {1, false}}}},
    {"higher priorities cover the whole zone",
     {2, 2, 1, 0},
     {"0.0", "0.1"},
     {{{0, true}, {2, true}}, {{1, true}, {5, true}}}},
};

TEST(PriorityTransitionFilter, TransitionsByPriorityFromTheUncoveredZone)
{
    for (const PriorityCase& c : priorityCases) {
        SCOPED_TRACE(c.name);
        SystemFixture f(guardedLoops());
        PrioritisedFilter filter;
        filter.priorityOfEdge = c.priorities;
        RecordingTransitionSink sink;
        filter.setSink(&sink);
        pipeline::SYSTEM_KEY.send(filter, f.system());
        filter.prepare();
        // The pool check below counts on new states being drawn from the pool, so it must not run
        // dry.
        testing_support::warmPool(f.system(), 10);

        GlobalState* s = f.state({0});
        s->delayAction();
        constraint_t window[1] = {{X, 0, dbm_bound2raw(5, false)}};
        ASSERT_TRUE(s->tighten(window, 1));
        // Read while s is out of the pool, so its return adds one: three transitions should leave
        // poolBefore - 2.
        const size_t poolBefore = f.system()->statePool.size();

        EXPECT_TRUE(filter.tryPut(OwnedState(s)));
        EXPECT_EQ(sink.labels, c.expected);
        // One new state per transition; s itself goes back to the pool.
        EXPECT_EQ(f.system()->statePool.size(), poolBefore + 1 - c.expected.size());
        // A wrong label count does not end the test, so both lengths bound the index.
        for (size_t n = 0; n < sink.states.size() && n < c.samples.size(); ++n) {
            EXPECT_NE(sink.states[n], s);
            for (const Sample& sample : c.samples[n])
                EXPECT_EQ(admits(sink.states[n], X, sample.x), sample.admitted)
                    << "transition " << n << " x = " << sample.x;
            EXPECT_EQ(sink.arrays[n], sink.arrays[n].intern());
        }
        sink.release();
    }
}

TEST(PriorityTransitionFilter, ModelWithoutClocksStillHasItsTransitions)
{
    // The zone is the reference clock alone: nothing covered yet must
    // leave the whole (one-point) zone, not an empty difference.
    NetworkSpec n;
    ProcessSpec& p = n.process("P0");
    p.location("a");
    p.location("b");
    p.edge(0, 1);
    p.edge(0, 0);
    SystemFixture f(n);
    PrioritisedFilter filter;
    // Neither edge has a guard, so 0.0 with priority 1 takes the only point and 0.1 gets nothing.
    filter.priorityOfEdge = {1, 0};
    RecordingTransitionSink sink;
    filter.setSink(&sink);
    pipeline::SYSTEM_KEY.send(filter, f.system());
    filter.prepare();
    EXPECT_TRUE(filter.tryPut(OwnedState(f.state({0}))));
    EXPECT_EQ(sink.labels, std::vector<std::string>{"0.0"}) << "the lower one is covered";
    sink.release();
}

TEST(PriorityTransitionFilter, RefusalDownstreamGivesTheStateBack)
{
    SystemFixture f(guardedLoops());
    PrioritisedFilter filter;
    RecordingTransitionSink sink;
    filter.setSink(&sink);
    pipeline::SYSTEM_KEY.send(filter, f.system());
    filter.prepare();
    sink.failFrom(1);
    GlobalState* s = f.state({0});
    EXPECT_THROW(filter.tryPut(OwnedState(s)), std::runtime_error);
    const std::vector<GlobalState*>& pool = f.system()->statePool;
    // Zero would mean the state was lost when the exception passed through, two that it was given
    // back twice.
    EXPECT_EQ(std::count(pool.begin(), pool.end(), s), 1);

    sink.hook = nullptr;
    sink.labels.clear();
    // The same filter runs again without a new prepare, so transitions left over from the failed
    // run would show up as extra labels.
    EXPECT_TRUE(filter.tryPut(OwnedState(f.state({0}))));
    EXPECT_EQ(sink.labels, (std::vector<std::string>{"0.0", "0.2"})) << "the zero zone";
    sink.release();
}

} // namespace

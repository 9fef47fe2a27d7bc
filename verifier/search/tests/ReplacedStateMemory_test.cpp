// A search whose states keep growing into larger zones keeps no more
// records than its stored states and its waiting keys account for, in
// every order, the random one included.
#include "verifier/model/state/GlobalState.h"
#include "verifier/search/filterNames.h"
#include "verifier/search/lists/SimplePassedWaitingList.h"
#include "verifier/search/statesets/AbstractStateSet.h"
#include "verifier/search/successors/SortingFilter.h"
#include "verifier/search/tests/searchHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using fixture::ClockConstraint;
using fixture::NO_CLOCK;
using Relation = ClockConstraint::Relation;

// P cycles through A and C, where its clock x is at most 5, counting the
// cycles in v modulo 8; Q's clock y is never reset, so y - x may grow by up
// to 5 a cycle: every cycle stores a zone that replaces the one of the
// cycle before, until y's largest constant stops it. Q loops below that
// constant to keep it large.
fixture::NetworkSpec growingZones(int32_t bound)
{
    fixture::NetworkSpec spec;
    const int x = spec.clock("x");
    const int y = spec.clock("y");
    const int v = spec.intVariable("v", 0, 7);
    fixture::ProcessSpec& p = spec.process("P");
    const int a = p.location("A");
    const int c =
        p.location("C", false, false, {ClockConstraint{x, NO_CLOCK, Relation::LessEqual, 5}});
    p.edge(a, c);
    fixture::EdgeSpec& back = p.edge(c, a);
    back.assignments.push_back({v, (fixture::var(v) + 1) - (fixture::var(v) + 1) / 8 * 8});
    back.resets.push_back({x});
    fixture::ProcessSpec& q = spec.process("Q");
    const int d = q.location("D");
    const int e = q.location("E");
    q.edge(d, e);
    q.edge(e, e).clockGuard.push_back(ClockConstraint{y, NO_CLOCK, Relation::Less, bound});
    return spec;
}

struct Peak
{
    long samples = 0;
    int records = 0;
    int stored = 0;
    int locked = 0;
};

TEST(ReplacedStateMemoryTest, RecordsFollowTheStoredStatesAndWaitingKeysInEveryOrder)
{
    fixture::SystemFixture compiled(growingZones(20000));
    struct Case
    {
        const char* name;
        order_t order;
        bool random;
        long seed;
    };
    const Case cases[] = {
        {"queue", QUEUE_ORDER, false, 0},          {"stack", STACK_ORDER, false, 0},
        {"random seed 1", STACK_ORDER, true, 1},   {"random seed 7", STACK_ORDER, true, 7},
        {"random seed 42", STACK_ORDER, true, 42},
    };
    for (int representation : {0, 1})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", representation " << representation);
            FilterConfiguration configuration;
            if (c.random) {
                configuration.addMapping(SORTING_FILTER, &RandomSortingFilter::newInstance);
                srand48(c.seed);
            }
            harness::SearchOptions options;
            options.order = c.order;
            options.representation = representation;
            harness::Search* running = nullptr;
            Peak peak;
            bool within = true;
            // Tested on every new state: the list as the search stands.
            auto sample = [&](const GlobalState*) {
                const auto* list = dynamic_cast<SimplePassedWaitingList*>(
                    running->filter().getPassedWaitingList());
                const auto& set = dynamic_cast<const AbstractStateSet&>(list->getStateSet());
                ++peak.samples;
                peak.records = std::max(peak.records, set.getRecordCount());
                peak.stored = std::max(peak.stored, set.getSize());
                peak.locked = std::max(peak.locked, set.getLockedCount());
                // A waiting key holds at most two records besides the
                // stored states.
                if (set.getRecordCount() > set.getSize() + 2 * set.getLockedCount())
                    within = false;
                return false;
            };
            harness::Search search(compiled, options, harness::goal(sample), configuration);
            running = &search;
            search.run();
            EXPECT_TRUE(within) << "peak " << peak.records << " records for " << peak.stored
                                << " stored states and " << peak.locked << " waiting keys";
            // The model does what it is for: most new states replace others.
            EXPECT_GT(peak.samples, 50L * peak.stored);
        }
}

} // namespace

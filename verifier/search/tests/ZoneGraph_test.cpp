// The zone graph's next, as the simulation lists it: each enabled
// transition with its source restricted to the guards and its target after
// the successor, the delay and the invariants. Expected transitions are
// worked out by hand from the network's semantics.
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/model/tests/support/SystemFixture.h"
#include "verifier/model/tests/support/exampleNetworks.h"
#include "verifier/search/FilterConfiguration.h"
#include "verifier/search/ZoneGraph.h"
#include "verifier/search/tests/transitionRecording.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using fixture::SystemFixture;
using testing_support::admits;

constexpr unsigned X = 1, Y = 2;

// Keeps what next hands out, in order.
class Recorder : public ZoneGraph::Visitor
{
public:
    void reached(const GlobalState& source, ConstEdgeArray edges, OwnedState target) override
    {
        labels.push_back(testing_support::label(edges));
        sources.emplace_back(source.copy());
        targets.push_back(std::move(target));
    }
    std::vector<std::string> labels;
    std::vector<OwnedState> sources;
    std::vector<OwnedState> targets;
};

struct Listed
{
    std::string edges;
    // Sample points (clock, value, admitted) of the source and the target.
    std::vector<std::tuple<unsigned, int, bool>> source, target;
    std::vector<int> targetLocations;
    int k;
};

struct ChainCase
{
    const char* name;
    std::vector<int> locations; // P, Q
    int k;
    int low, high; // source zone: x = y within [low, high]
    std::vector<Listed> expected;
};

// handshakeBroadcastUrgent: P idle(x <= 5) -c!-> busy(committed) with
// k < 3, x >= 2, x - y < 4, k++, x = 0; busy -b!-> idle; idle -u?-> idle.
// Q wait -c?-> got(urgent); got -b?-> wait; wait -u!-> wait with k > 0, y = 1.
const ChainCase chainCases[] = {
    {"handshake then urgent pair",
     {0, 0},
     1,
     0,
     5,
     {{"0.0|1.0",
       {{X, 2, true}, {X, 1, false}, {X, 5, true}},
       {{X, 0, true}, {X, 1, false}, {Y, 2, true}, {Y, 1, false}, {Y, 5, true}, {Y, 6, false}},
       {1, 1},
       2},
      // u is urgent and stays enabled: no delay; y is 1, x keeps [0, 5].
      {"1.2|0.2",
       {{X, 0, true}, {X, 5, true}},
       {{Y, 1, true}, {Y, 2, false}, {X, 0, true}, {X, 5, true}, {X, 6, false}},
       {0, 0},
       1}}},
    {"clock guard of the handshake cannot hold",
     {0, 0},
     1,
     0,
     1,
     {{"1.2|0.2", {{X, 1, true}}, {{Y, 1, true}, {X, 1, true}, {X, 2, false}}, {0, 0}, 1}}},
    {"no urgent sender without k",
     {0, 0},
     0,
     0,
     5,
     {{"0.0|1.0", {{X, 2, true}, {X, 1, false}}, {{X, 0, true}, {X, 1, false}}, {1, 1}, 1}}},
    {"broadcast back; urgency blocks the delay",
     {1, 1},
     2,
     0,
     0,
     {{"0.1|1.1", {{X, 0, true}}, {{X, 0, true}, {X, 1, false}}, {0, 0}, 2}}},
    {"broadcast back without k: time passes up to the invariant",
     {1, 1},
     0,
     0,
     0,
     {{"0.1|1.1", {{X, 0, true}}, {{X, 5, true}, {X, 6, false}, {Y, 5, true}}, {0, 0}, 0}}},
};

TEST(ZoneGraph, NextListsTheEnabledTransitionsInOrder)
{
    for (const ChainCase& c : chainCases) {
        SCOPED_TRACE(c.name);
        SystemFixture f(fixture::handshakeBroadcastUrgent());
        ZoneGraph graph(FilterConfiguration(), f.system());

        OwnedState s(f.state(c.locations, {c.k}));
        s->delayAction();
        constraint_t window[2] = {{X, 0, dbm_bound2raw(c.high, false)},
                                  {0, X, dbm_bound2raw(-c.low, false)}};
        ASSERT_TRUE(s->tighten(window, 2));
        Recorder listed;
        graph.next(*s.get(), listed);
        s.reset();

        ASSERT_EQ(listed.labels.size(), c.expected.size());
        for (size_t n = 0; n < c.expected.size(); ++n) {
            const Listed& e = c.expected[n];
            SCOPED_TRACE(e.edges);
            EXPECT_EQ(listed.labels[n], e.edges);
            GlobalState* target = listed.targets[n].get();
            for (auto [clock, value, admitted] : e.source)
                EXPECT_EQ(admits(listed.sources[n].get(), clock, value), admitted)
                    << clock << "=" << value;
            for (auto [clock, value, admitted] : e.target)
                EXPECT_EQ(admits(target, clock, value), admitted) << clock << "=" << value;
            for (unsigned p = 0; p < e.targetLocations.size(); ++p)
                EXPECT_EQ(target->getLocation(p), f.location(p, e.targetLocations[p]));
            EXPECT_EQ(target->getIntegerReference()[0], e.k);
        }
    }
}

} // namespace

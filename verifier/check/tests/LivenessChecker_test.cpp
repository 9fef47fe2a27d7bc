// The parts of the liveness search and their effect on one search: the
// trace stop sink, the waiting stack, the unboundedness detector, the
// passed list across roots, the order of exploration and how the leads-to
// check stops and lets go of the reachability search.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "verifier/check/liveness/LeadsToChecker.h"
#include "verifier/check/liveness/TraceStopSink.h"
#include "verifier/check/liveness/UnboundednessDetector.h"
#include "verifier/check/liveness/WaitingStack.h"
#include "verifier/check/tests/livenessHarness.h"
#include "verifier/check/tests/modelFixture.h"
#include "verifier/check/tests/recordingJob.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/network/Edge.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/pipeline/keys.h"
#include "verifier/search/ReachabilityFilter.h"
#include "verifier/search/filterNames.h"
#include "verifier/search/lists/passedListFactories.h"
#include "verifier/search/lists/passedWaitingListFactories.h"

namespace {

// Feeds parts of the liveness search by hand and records what they pass on, then runs whole
// searches on small one-process models and checks the verdict, the witness or how many states were
// stored. StopCounter and Reports stand at the receiving end, one counting stop requests, the
// other keeping the reported index pairs. Whole searches go through live::check, except in the
// last test, which wires a leads-to checker to its reachability search itself because it looks at
// what the checker leaves behind.
class StopCounter : public pipeline::Connectable
{
public:
    void setProperty(const int* key, const void*) override
    {
        if (key == pipeline::STOP_KEY)
            ++stops;
    }
    int stops = 0;
};

TEST(TraceStopSink, KeepsTheFirstReportAndStopsEachTime)
{
    StopCounter owner;
    TraceStopSink sink(&owner);
    EXPECT_FALSE(sink.isFound());
    EXPECT_EQ(sink.getFirst(), -1);
    EXPECT_EQ(sink.getSecond(), -1);
    // The pairs differ in both use and value: (3, 7) must still be there after (7, 7) arrives, so
    // a later report does not overwrite the first. It still asks the owner to stop, which makes
    // two stops.
    std::pair<int, int> loop(3, 7), later(7, 7);
    EXPECT_TRUE(sink.tryPut(&loop));
    EXPECT_TRUE(sink.tryPut(&later));
    EXPECT_TRUE(sink.isFound());
    EXPECT_EQ(sink.getFirst(), 3);
    EXPECT_EQ(sink.getSecond(), 7);
    EXPECT_EQ(owner.stops, 2);
}

// The template is named P to match both the system line in load and the P.B of the properties.
XmlTemplate process(std::vector<XmlLocation> locations, std::vector<XmlEdge> edges)
{
    XmlTemplate t;
    t.name = "P";
    t.locations = std::move(locations);
    t.edges = std::move(edges);
    return t;
}

class Parts : public ModelFixture
{
protected:
    TavrinSystem* load(std::vector<XmlLocation> locations, std::vector<XmlEdge> edges)
    {
        return activate(xmlModel("clock x; int i;",
                                 {process(std::move(locations), std::move(edges))}, "system P;"));
    }
};

class Reports : public pipeline::Sink<std::pair<int, int>>
{
public:
    bool tryPut(std::pair<int, int>* item) override
    {
        // Kept by value, as the pair belongs to the sender. Unlike TraceStopSink this sink stops
        // nobody, so a second report would be recorded too.
        seen.push_back(*item);
        return true;
    }
    std::vector<std::pair<int, int>> seen;
};

TEST_F(Parts, WaitingStackKeepsInternedTransitionsNewestFirst)
{
    TavrinSystem* system =
        load({{"A", ""}, {"B", ""}}, {{"A", "B", "", "", ""}, {"A", "A", "", "", ""}});
    ASSERT_NE(system, nullptr);
    GlobalState* s = system->getInitial();
    const Edge* first[] = {system->getSystem()->processes[0]->edges[0].get(), nullptr};
    const Edge* second[] = {system->getSystem()->processes[0]->edges[1].get(), nullptr};
    WaitingStack waiting;
    // The end transition carries no edges. The stack answers true for it but keeps nothing, so
    // three puts give a size of 2.
    Transition a(s, ConstEdgeArray(first)), b(s, ConstEdgeArray(second)),
        end(s, ConstEdgeArray::empty());
    EXPECT_TRUE(waiting.tryPut(&a));
    EXPECT_TRUE(waiting.tryPut(&b));
    EXPECT_TRUE(waiting.tryPut(&end));
    EXPECT_EQ(waiting.getSize(), 2);
    first[0] = second[0] = nullptr; // the arrays given are not kept
    Transition out;
    ASSERT_TRUE(waiting.tryGet(&out));
    EXPECT_EQ(out.state, s);
    EXPECT_EQ(out.edges[0]->edgeIndex, 1u);
    ASSERT_TRUE(waiting.tryGet(&out));
    EXPECT_EQ(out.edges[0]->edgeIndex, 0u);
    EXPECT_FALSE(waiting.tryGet(&out));
    waiting.tryPut(&b);
    waiting.clear();
    EXPECT_EQ(waiting.getSize(), 0);
    s->release();
}

TEST_F(Parts, UnboundednessNeedsDelayAndNoUpperBound)
{
    struct Case
    {
        const char* name;
        XmlLocation location;
        bool delayed;
        bool reported;
    };
    const Case cases[] = {
        {"delayed", {"A", ""}, true, true},
        {"not delayed", {"A", ""}, false, false},
        {"invariant", {"A", "x <= 4"}, true, false},
        {"committed", {"A", "", false, true}, true, false},
        {"urgent", {"A", "", true, false}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TavrinSystem* system = load({c.location, {"B", ""}}, {{"A", "B", "", "", ""}});
        ASSERT_NE(system, nullptr);
        GlobalState* s = system->getInitial();
        // The delay lifts the upper bounds and evalInvariant puts the one of the invariant back:
        // with x <= 4 the zone is bounded again and nothing is reported. Without the second step
        // that row would look unbounded.
        if (c.delayed) {
            s->delayAction();
            system->getSystem()->evalInvariant(s);
        }
        // A state that can delay for ever is a loop on itself, so its index stands at both ends of
        // the report: (5, 5).
        s->traceIndex = 5;
        Reports reports;
        UnboundednessDetector detector;
        pipeline::SYSTEM_KEY.send(detector, system->getSystem().get());
        detector.setSink(&reports);
        Transition item(s, ConstEdgeArray::empty());
        EXPECT_TRUE(detector.tryPut(&item));
        using Seen = std::vector<std::pair<int, int>>;
        const Seen expected = c.reported ? Seen{{5, 5}} : Seen{};
        EXPECT_EQ(reports.seen, expected);
        s->release();
        // Drops the system of this row, after the state taken from it has been released.
        systems.clear();
    }
}

PassedWaitingList* queueList()
{
    return createSimplePassedWaitingList(QUEUE_ORDER, ZONE_SET);
}

TEST_F(Parts, ExploredStatesAreNotExpandedAgainFromALaterRoot)
{
    // p holds in B and C, both lead into D, from which the invariant forces
    // the move into q. Liveness explores B and D from the first root, then
    // only C: D is covered.
    TavrinSystem* system =
        load({{"A", ""}, {"B", "x <= 1"}, {"C", "x <= 1"}, {"D", "x <= 1"}, {"E", ""}},
             {{"A", "B", "", "", ""},
              {"A", "C", "", "", ""},
              {"B", "D", "", "", "x = 0"},
              {"C", "D", "", "", "x = 0"},
              {"D", "E", "", "", ""}});
    ASSERT_NE(system, nullptr);
    for (int order = 0; order <= 1; ++order) {
        SCOPED_TRACE(order);
        // The counts are global and run on across searches, so each search starts from zero.
        live::passedCounts = live::PassedCounts();
        live::CheckOptions options;
        options.order = order;
        options.passedList = &live::countingPassedList;
        const live::CheckOutcome outcome = live::check(*system, "(P.B || P.C) --> P.E", options);
        EXPECT_EQ(outcome.verdict, 'T');
        // B and C (in either order) and D once.
        EXPECT_EQ(live::passedCounts.stored, 3);
        EXPECT_EQ(live::passedCounts.covered, 1);
    }
}

TEST_F(Parts, TheFirstWitnessStopsTheReachabilitySearch)
{
    // Every state satisfies p and may delay for ever where q never holds:
    // the root is the witness, and the search never gets past A's
    // successors.
    TavrinSystem* system =
        load({{"A", ""}, {"B", ""}, {"C", ""}, {"D", ""}},
             {{"A", "B", "", "", ""}, {"B", "C", "", "", ""}, {"C", "D", "", "", ""}});
    ASSERT_NE(system, nullptr);
    const live::CheckOutcome outcome = live::check(*system, "true --> false", live::CheckOptions());
    EXPECT_EQ(outcome.verdict, 'F');
    EXPECT_EQ(outcome.first, 0);
    EXPECT_EQ(outcome.second, 0);
    // Leaves room for the root and A's successor B. Running on through C and D would store more.
    EXPECT_LE(outcome.store->getSize(), 2);
}

TEST_F(Parts, TransitionsAreTakenInReverseEnumerationOrder)
{
    // Both targets deadlock; the witness is the one of the last edge.
    TavrinSystem* system = load({{"A", "x <= 1"}, {"B", ""}, {"C", ""}},
                                {{"A", "B", "", "", ""}, {"A", "C", "", "", ""}});
    ASSERT_NE(system, nullptr);
    // In A the condition holds only while x < 1, and the invariant forces A to be left by x = 1.
    // In B or C it holds without end, so either is a witness, and the one reported shows which
    // edge was followed first.
    live::CheckOutcome outcome = live::check(*system, "E[] !P.A || x < 1", live::CheckOptions());
    ASSERT_TRUE(outcome.found);
    base::Pointer<Trace> tail = outcome.store->createTrace(outcome.first);
    EXPECT_EQ(traceLabels(*tail), std::vector<std::string>{"0 2"});
}

TEST_F(Parts, LeadsToLetsGoOfTheReachabilitySearch)
{
    TavrinSystem* system = load({{"A", ""}}, {});
    ASSERT_NE(system, nullptr);
    base::Pointer<PropertyBuilder> builder = system->getPropertyBuilder();
    builder->parse("P.A --> P.A");
    ASSERT_FALSE(builder->hasErrors());
    base::Pointer<TCTLExpression> condition = builder->getProperties().front().condition;
    FilterConfiguration configuration;
    configuration.addMapping(NORMALISATION_FILTER, LOCAL_NORMALISATION_FILTER);
    // Declared outside the block so that it outlives the checker, which gets it as a raw pointer.
    std::unique_ptr<ReachabilityFilter> reach(createReachabilityFilter(configuration));
    pipeline::PWLISTFACTORY_KEY.send(reach, &queueList);
    Reports reports;
    {
        std::unique_ptr<LeadsToChecker> checker(createLeadsToChecker(reach.get(), configuration));
        checker->setSink(&reports);
        pipeline::PASSEDLISTFACTORY_KEY.send(checker, &live::countingPassedList);
        pipeline::SYSTEM_KEY.send(checker, system->getSystem().get());
        pipeline::TRACESTORE_KEY.send(checker, nullptr);
        pipeline::EXPRESSION_KEY.send(checker, condition.get());
        checker->prepare();
        GlobalState* initial = system->getInitial();
        EXPECT_TRUE(checker->tryPut(*initial));
        checker->unprepare();
        initial->release();
    }
    // P.A is both sides of the property, so it is fulfilled in the very state that raises it and
    // no loop is reported.
    EXPECT_TRUE(reports.seen.empty());
    // Its query sink was the deleted liveness search; now there is none.
    EXPECT_THROW(reach->prepare(), Bug);
}

} // namespace

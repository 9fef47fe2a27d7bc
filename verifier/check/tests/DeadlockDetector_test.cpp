// The deadlock detector of the liveness search against a point oracle: a
// state is reported when some valuation of its zone can never take an edge,
// now or after any delay allowed, while the condition holds at every such
// delay. Decided by evaluating guards and invariants on the points.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "verifier/check/PropertyBuilder.h"
#include "verifier/check/deadlock/DeadlockDetector.h"
#include "verifier/check/tests/modelFixture.h"
#include "verifier/check/tests/zonePoints.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/pipeline/Sink.h"
#include "verifier/pipeline/keys.h"

namespace {

constexpr double STEP = 0.125;
constexpr double HORIZON = 16; // beyond every constant of the models

struct PointEdge
{
    std::function<bool(double)> guard;
    std::function<bool(double)> targetInvariant; // on x after the update
    bool resetsX = false;
};

struct DetectorCase
{
    const char* name;
    XmlTemplate process; // the state is in the first location
    std::string condition;
    std::function<bool(double)> phi;
    int low, high;
    double sourceInvariant; // upper bound on x, HORIZON for none
    bool delayAllowed;
    std::vector<PointEdge> edges; // those that can ever be taken
};

std::ostream& operator<<(std::ostream& out, const DetectorCase& c)
{
    return out << c.name;
}

// Deadlocked at x while every delay keeps the condition.
bool witnessAt(const DetectorCase& c, double x)
{
    const double last = c.delayAllowed ? c.sourceInvariant - x : 0;
    for (double d = 0; d <= last; d += STEP) {
        if (!c.phi(x + d))
            return false;
        for (const PointEdge& e : c.edges)
            if (e.guard(x + d) && e.targetInvariant(e.resetsX ? 0 : x + d))
                return false;
    }
    return true;
}

// The zone as the search hands it over: delayed within the invariant when
// time may pass (points beyond 8 are never needed by the cases).
bool expectedReport(const DetectorCase& c)
{
    const double high = c.delayAllowed ? std::min(c.sourceInvariant, 8.0) : c.high;
    for (double x = c.low; x <= high; x += STEP)
        if (witnessAt(c, x))
            return true;
    return false;
}

XmlTemplate process(std::vector<XmlLocation> locations, std::vector<XmlEdge> edges)
{
    XmlTemplate t;
    t.name = "P";
    t.locations = std::move(locations);
    t.edges = std::move(edges);
    return t;
}

const auto always = [](double) { return true; };
const auto never = [](double) { return false; };

const std::vector<DetectorCase> cases = {
    {"UnguardedIntoFreeTarget",
     process({{"A", ""}, {"B", ""}}, {{"A", "B", "", "", ""}}),
     "true",
     always,
     0,
     10,
     HORIZON,
     true,
     {{always, always}}},
    // The target's invariant excludes x in (2, 5]: those never move.
    {"UnguardedIntoClockInvariant",
     process({{"L", "x <= 5"}, {"M", "x <= 2"}}, {{"L", "M", "", "", ""}}),
     "true",
     always,
     0,
     5,
     5,
     true,
     {{always, [](double x) { return x <= 2; }}}},
    {"UnguardedBlockedByIntegerInvariant",
     process({{"A", ""}, {"B", "i < 1"}}, {{"A", "B", "", "", "i = 1"}}),
     "true",
     always,
     0,
     4,
     HORIZON,
     true,
     {}},
    {"UnguardedResetIntoInvariant",
     process({{"L", "x <= 5"}, {"M", "x <= 2"}}, {{"L", "M", "", "", "x = 0"}}),
     "true",
     always,
     0,
     5,
     5,
     true,
     {{always, always, true}}},
    {"NoEdgesConditionTrue", process({{"A", ""}}, {}), "true", always, 0, 3, HORIZON, true, {}},
    {"NoEdgesDelayLeavesCondition",
     process({{"A", ""}}, {}),
     "x < 3",
     [](double x) { return x < 3; },
     0,
     2,
     HORIZON,
     true,
     {}},
    {"NoEdgesInvariantKeepsCondition",
     process({{"A", "x <= 2"}}, {}),
     "x < 3",
     [](double x) { return x < 3; },
     0,
     2,
     2,
     true,
     {}},
    {"GuardReachedByDelay",
     process({{"A", ""}, {"B", ""}}, {{"A", "B", "x >= 5", "", ""}}),
     "true",
     always,
     0,
     3,
     HORIZON,
     true,
     {{[](double x) { return x >= 5; }, always}}},
    {"GuardBeyondInvariant",
     process({{"A", "x <= 4"}, {"B", ""}}, {{"A", "B", "x >= 5", "", ""}}),
     "true",
     always,
     0,
     3,
     4,
     true,
     {{[](double x) { return x >= 5; }, always}}},
    {"GuardBeyondCondition",
     process({{"A", ""}, {"B", ""}}, {{"A", "B", "x >= 5", "", ""}}),
     "x < 4",
     [](double x) { return x < 4; },
     0,
     3,
     HORIZON,
     true,
     {{[](double x) { return x >= 5; }, always}}},
    {"CommittedCannotWait",
     process({{"A", "", false, true}, {"B", ""}}, {{"A", "B", "x >= 5", "", ""}}),
     "true",
     always,
     0,
     6,
     HORIZON,
     false,
     {{[](double x) { return x >= 5; }, always}}},
    {"CommittedAllEnabled",
     process({{"A", "", false, true}, {"B", ""}}, {{"A", "B", "x >= 5", "", ""}}),
     "true",
     always,
     5,
     6,
     HORIZON,
     false,
     {{[](double x) { return x >= 5; }, always}}},
    {"UrgentCannotWait",
     process({{"A", "", true, false}, {"B", ""}}, {{"A", "B", "x >= 2", "", ""}}),
     "true",
     always,
     1,
     3,
     HORIZON,
     false,
     {{[](double x) { return x >= 2; }, always}}},
    {"GuardIntoTargetInvariant",
     process({{"A", ""}, {"B", "x <= 3"}}, {{"A", "B", "x >= 4", "", ""}}),
     "true",
     always,
     0,
     2,
     HORIZON,
     true,
     {{[](double x) { return x >= 4; }, [](double x) { return x <= 3; }}}},
    {"NeverEnabledIntegerGuard",
     process({{"A", ""}, {"B", ""}}, {{"A", "B", "i == 1", "", ""}}),
     "true",
     always,
     0,
     2,
     HORIZON,
     true,
     {{never, never}}},
};

class RecordingReports : public pipeline::Sink<std::pair<int, int>>
{
public:
    bool tryPut(std::pair<int, int>* item) override
    {
        reports.push_back(*item);
        return false;
    }
    std::vector<std::pair<int, int>> reports;
};

class Detector : public ModelFixture, public ::testing::WithParamInterface<DetectorCase>
{ };

TEST_P(Detector, ReportsExactlyTheOracleWitnesses)
{
    const DetectorCase& c = GetParam();
    TavrinSystem* system = activate(xmlModel("clock x; int i;", {c.process}, "system P;"));
    ASSERT_NE(system, nullptr);
    base::Pointer<PropertyBuilder> builder = system->getPropertyBuilder();
    builder->parse(("E<> " + c.condition).c_str());
    ASSERT_FALSE(builder->hasErrors());
    base::Pointer<TCTLExpression> condition = builder->getProperties().front().condition;

    RecordingReports sink;
    {
        DeadlockDetector detector;
        pipeline::SYSTEM_KEY.send(detector, system->getSystem().get());
        pipeline::EXPRESSION_KEY.send(detector, condition.get());
        detector.setSink(&sink);
        detector.prepare();

        GlobalState* s = system->getInitial();
        ASSERT_TRUE(setBox(s, {c.low}, {c.high}));
        if (c.delayAllowed) {
            s->delayAction();
            ASSERT_TRUE(system->getSystem()->evalInvariant(s));
        }
        s->traceIndex = 7;
        GlobalState* before = s->copy();
        Transition item(s, ConstEdgeArray::empty());
        EXPECT_TRUE(detector.tryPut(&item));
        EXPECT_TRUE(s->equalState(before));
        // Nothing of one state is left for the next.
        EXPECT_TRUE(detector.tryPut(&item));
        detector.unprepare();
        before->release();
        s->release();
    }
    const std::vector<std::pair<int, int>> expected = expectedReport(c)
        ? std::vector<std::pair<int, int>>{{7, 7}, {7, 7}}
        : std::vector<std::pair<int, int>>{};
    EXPECT_EQ(sink.reports, expected);
    // The oracle itself, against the verdicts worked out by hand.
    const std::set<std::string> reportedByHand = {"UnguardedIntoClockInvariant",
                                                  "UnguardedBlockedByIntegerInvariant",
                                                  "NoEdgesConditionTrue",
                                                  "NoEdgesInvariantKeepsCondition",
                                                  "GuardBeyondInvariant",
                                                  "CommittedCannotWait",
                                                  "UrgentCannotWait",
                                                  "GuardIntoTargetInvariant",
                                                  "NeverEnabledIntegerGuard"};
    EXPECT_EQ(expectedReport(c), reportedByHand.count(c.name) == 1);
}

INSTANTIATE_TEST_SUITE_P(Models, Detector, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Zones the liveness search hands over that are not closed under delay (a
// piece of a condition that is not convex can be one instant), and clocks
// whose bounds a reset hides from the step back.
struct ZoneCase
{
    const char* name;
    std::vector<XmlTemplate> processes;
    std::vector<int> low, high; // the box, then delayed when `delayed`
    bool delayed;
    bool reported;
};

std::ostream& operator<<(std::ostream& out, const ZoneCase& c)
{
    return out << c.name;
}

class DetectorZones : public ModelFixture, public ::testing::WithParamInterface<ZoneCase>
{ };

XmlTemplate named(const char* name, std::vector<XmlLocation> locations, std::vector<XmlEdge> edges)
{
    XmlTemplate t = process(std::move(locations), std::move(edges));
    t.name = name;
    return t;
}

const ZoneCase zoneCases[] = {
    // x == 1 may delay into the guard x > 1 before the invariant x <= 2 ends.
    {"InstantBeforeItsGuard",
     {named("P", {{"A", "x <= 2"}, {"B", ""}}, {{"A", "B", "x > 1", "", ""}})},
     {1},
     {1},
     false,
     false},
    {"InstantBeyondItsGuard",
     {named("P", {{"A", "x <= 2"}, {"B", ""}}, {{"A", "B", "x < 1", "", ""}})},
     {1},
     {1},
     false,
     true},
    // y > 2 comes only while x < 3 where y is within 1 of x; the loop resets
    // x, so the step back alone would not see that bound.
    {"ResetHidesTheInvariant",
     {named("P", {{"A", "x < 3"}}, {{"A", "A", "x > 2 && y > 2", "", "x = 0"}})},
     {0, 0},
     {2, 0},
     true,
     true},
    {"ResetWithEveryValuationReachingTheGuard",
     {named("P", {{"A", "x < 3"}}, {{"A", "A", "x > 2 && y > 2", "", "x = 0"}})},
     {0, 0},
     {0, 0},
     true,
     false},
};

TEST_P(DetectorZones, ReportsWhatNoDelayLeadsOutOf)
{
    const ZoneCase& c = GetParam();
    TavrinSystem* system = activate(xmlModel("clock x, y;", c.processes, "system P;"));
    ASSERT_NE(system, nullptr);
    base::Pointer<PropertyBuilder> builder = system->getPropertyBuilder();
    builder->parse("E<> true");
    ASSERT_FALSE(builder->hasErrors());
    base::Pointer<TCTLExpression> condition = builder->getProperties().front().condition;
    RecordingReports sink;
    DeadlockDetector detector;
    pipeline::SYSTEM_KEY.send(detector, system->getSystem().get());
    pipeline::EXPRESSION_KEY.send(detector, condition.get());
    detector.setSink(&sink);
    detector.prepare();
    GlobalState* s = system->getInitial();
    std::vector<int> low = c.low, high = c.high;
    low.resize(2, 0);
    high.resize(2, 0);
    ASSERT_TRUE(setBox(s, low, high));
    if (c.delayed) {
        s->delayAction();
        ASSERT_TRUE(system->getSystem()->evalInvariant(s));
    }
    s->traceIndex = 3;
    Transition item(s, ConstEdgeArray::empty());
    EXPECT_TRUE(detector.tryPut(&item));
    detector.unprepare();
    s->release();
    EXPECT_EQ(sink.reports.size(), c.reported ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Zones, DetectorZones, ::testing::ValuesIn(zoneCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

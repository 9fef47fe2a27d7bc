#include "dbm/dbm.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/UnpackedRegion.h"
#include "verifier/model/tests/support/SystemFixture.h"
#include "verifier/pipeline/keys.h"
#include "verifier/search/extrapolation/ActiveClockReductionFilter.h"
#include "verifier/search/tests/zonepoints.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zonepoints;
using fixture::ClockConstraint;
using fixture::NO_CLOCK;
using Rel = ClockConstraint::Relation;

constexpr unsigned X = 1, Y = 2;

// Clocks x, y. P: A -> B, B -> C guarded by x >= 2, C -> A resetting x,
// D -> B resetting x. Only that guard compares a clock.
// Q (when wanted): E with invariant x <= 10.
fixture::NetworkSpec guardOnly(bool withQ)
{
    fixture::NetworkSpec network;
    int x = network.clock("x");
    network.clock("y");
    fixture::ProcessSpec& p = network.process("P");
    int a = p.location("A"), b = p.location("B"), c = p.location("C"), d = p.location("D");
    p.edge(a, b);
    p.edge(b, c).clockGuard = {{x, NO_CLOCK, Rel::GreaterEqual, 2}};
    p.edge(c, a).resets = {{x, 0}};
    p.edge(d, b).resets = {{x, 0}};
    if (withQ)
        network.process("Q").location("E", false, false, {{x, NO_CLOCK, Rel::LessEqual, 10}});
    return network;
}

class ActiveClockTest : public ::testing::Test
{
protected:
    void start(const fixture::NetworkSpec& network)
    {
        fixture = std::make_unique<fixture::SystemFixture>(network);
    }
    std::unique_ptr<ActiveClockReductionFilter> filter(const NormalisationInfo& property)
    {
        std::unique_ptr<ActiveClockReductionFilter> f(ActiveClockReductionFilter::newInstance());
        f->setSink(&sink);
        pipeline::SYSTEM_KEY.send(f, fixture->system());
        pipeline::EXPRESSION_INFO_KEY.send(f, &property);
        f->prepare();
        return f;
    }
    // Active clocks of P's locations A..D, as one string per clock.
    std::string activeAt(const ActiveClockReductionFilter& f, unsigned clock)
    {
        std::string marks;
        for (int l = 0; l < 4; ++l)
            marks += f.isActive(fixture->location(0, l)->index, clock) ? '+' : '-';
        return marks;
    }
    // Runs a state with the zone x in [1, 3], y in [2, 4], y - x <= 2 and
    // answers the grid points that leave.
    std::set<Point> run(ActiveClockReductionFilter& f, const std::vector<int>& locations)
    {
        sink.seen.clear();
        GlobalState* state = fixture->state(locations);
        setZone(state, {{0, X, -1}, {X, 0, 7}, {0, Y, -3}, {Y, 0, 9}, {Y, X, 5}});
        EXPECT_TRUE(f.tryPut(OwnedState(state)));
        EXPECT_EQ(sink.seen.size(), 1u);
        EXPECT_EQ(sink.seen[0].object, state);
        zone.reset(regionOf(sink.seen[0]));
        return pointsOf(*zone, points);
    }
    std::set<Point> where(bool keepX, bool keepY)
    {
        return pointsWhere(points, [=](const std::vector<double>& v) {
            bool inX = v[X] >= 1 && v[X] <= 3, inY = v[Y] >= 2 && v[Y] <= 4;
            if (keepX && keepY)
                return inX && inY && v[Y] - v[X] <= 2;
            return (!keepX || inX) && (!keepY || inY);
        });
    }

    std::unique_ptr<fixture::SystemFixture> fixture;
    RecordingSink sink;
    std::vector<Point> points = grid(3, 6);
    std::unique_ptr<UnpackedRegion, void (*)(UnpackedRegion*)> zone{nullptr,
                                                                    UnpackedRegion::remove};
};

TEST_F(ActiveClockTest, GuardClockIsActiveBackwardsUntilItIsReset)
{
    start(guardOnly(false));
    NormalisationInfo property;
    auto f = filter(property);
    EXPECT_EQ(activeAt(*f, X), "++--"); // A reaches B without a reset; C and D reset first
    EXPECT_EQ(activeAt(*f, Y), "----");
    EXPECT_EQ(activeAt(*f, 0), "++++");

    EXPECT_EQ(run(*f, {1}), where(true, false));  // B: y goes
    EXPECT_EQ(run(*f, {2}), where(false, false)); // C: both go
    // A freed clock is bounded only by x >= 0: row infinite off the
    // diagonal, column equal to column 0.
    for (unsigned k = 0; k < 3; ++k) {
        if (k != X) {
            EXPECT_EQ(zone->at(X, k), dbm_INFINITY) << k;
            EXPECT_EQ(zone->at(k, X), zone->at(k, 0)) << k;
        }
    }
}

TEST_F(ActiveClockTest, PropertyClocksAndTauAreNeverFreed)
{
    start(guardOnly(false));
    NormalisationInfo property;
    property.upper[Y] = 5;
    auto f = filter(property);
    EXPECT_EQ(activeAt(*f, Y), "++++");
    EXPECT_EQ(run(*f, {2}), where(false, true));

    // A difference of the property keeps both its clocks.
    NormalisationInfo diagonal;
    diagonal.differences.insert({X, Y, 1});
    auto g = filter(diagonal);
    EXPECT_EQ(activeAt(*g, X), "++++");
    EXPECT_EQ(activeAt(*g, Y), "++++");
    EXPECT_EQ(run(*g, {3}), where(true, true));

    // y as the internal clock "#tau".
    tauClock = static_cast<int32_t>(Y);
    NormalisationInfo none;
    auto h = filter(none);
    EXPECT_EQ(run(*h, {2}), where(false, true));
}

TEST_F(ActiveClockTest, AnyCurrentLocationKeepsAClock)
{
    start(guardOnly(true));
    NormalisationInfo property;
    auto f = filter(property);
    EXPECT_EQ(run(*f, {2, 0}), where(true, false)); // C frees x, E keeps it
    EXPECT_EQ(run(*f, {3, 0}), where(true, false));
}

TEST_F(ActiveClockTest, SystemWithoutComparisonsFreesEveryClock)
{
    fixture::NetworkSpec network;
    network.clock("x");
    network.clock("y");
    network.process("P").location("A");
    network.process("Q").location("B");
    network.processes[1].edge(0, 0).resets = {{0, 0}};
    start(network);
    NormalisationInfo property;
    auto f = filter(property);
    EXPECT_EQ(run(*f, {0, 0}), where(false, false));
}

TEST(ActiveClockMergeTest, AddsComparedClocksAndDifferenceEnds)
{
    fixture::NetworkSpec network;
    for (const char* name : {"x", "y", "z", "w"})
        network.clock(name);
    network.process("P").location("A");
    fixture::SystemFixture fixture(network);
    NormalisationInfo info;
    info.lower[1] = 3;
    info.upper[2] = 0;
    info.differences.insert({3, 4, 1});
    std::set<unsigned> set;
    ActiveClockReductionFilter::merge(set, info);
    EXPECT_EQ(set, (std::set<unsigned>{0, 1, 2, 3, 4}));
    NormalisationInfo empty;
    std::set<unsigned> onlyReference;
    ActiveClockReductionFilter::merge(onlyReference, empty);
    EXPECT_EQ(onlyReference, (std::set<unsigned>{0}));
}

} // namespace

/*
 * Checks that zones are cut along difference constraints such as x - y <= 2 before extrapolation
 * widens them, so that widening does not carry a zone over such a line. The tests build a small
 * network with clocks x and y, hand a state over as OwnedState to a filter and inspect what
 * reaches a sink. Zones are compared as sets of grid points instead of matrices. The split filter
 * and the widening filter are first run alone, then the whole chain, which is given its sink,
 * system and property before prepare() builds it.
 */
#include "dbm/dbm.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/model/state/UnpackedRegion.h"
#include "verifier/model/tests/support/SystemFixture.h"
#include "verifier/pipeline/keys.h"
#include "verifier/search/extrapolation/NormalisationFilter.h"
#include "verifier/search/tests/zonepoints.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zonepoints;
using fixture::ClockConstraint;
using Rel = ClockConstraint::Relation;
using Valuation = std::vector<double>;
using Predicate = std::function<bool(const Valuation&)>;

// Indices into the matrix and into a Valuation, where 0 is the reference clock. The fixture's own
// ClockConstraint counts x as 0 and y as 1.
constexpr unsigned X = 1, Y = 2;
constexpr int GRID = 12;

// Builds xi - xj <= c, or < c when strict, with the bound in raw form: 2c + 1 for <= and 2c for <,
// so x - y <= 2 is stored as 5. A lower bound is written with the clocks exchanged: upper(0, X,
// -5) means x >= 5.
constraint_t upper(unsigned i, unsigned j, int c, bool strict = false)
{
    return {i, j, dbm_bound2raw(c, strict)};
}

// Clocks x and y; one process whose only location loops with the given
// clock guards (one edge each).
fixture::NetworkSpec loopsWith(std::vector<std::vector<ClockConstraint>> guards)
{
    fixture::NetworkSpec network;
    int x = network.clock("x");
    network.clock("y");
    (void)x;
    fixture::ProcessSpec& p = network.process("P");
    p.location("a");
    // Edges lead from location 0 back to itself. With no guards the process has no edges, so the
    // model supplies no clock constants.
    for (auto& guard : guards)
        p.edge(0, 0).clockGuard = guard;
    return network;
}

// The zone x in [0, 10], y in [0, 1].
const std::vector<constraint_t> across = {upper(X, 0, 10), upper(Y, 0, 1)};

class SplitTest : public ::testing::Test
{
protected:
    SplitTest() : fixture(loopsWith({})), points(grid(3, GRID)) { }

    // The pieces that leave a split filter over the differences for a state
    // with the zone; each must be exactly the zone's points where its
    // predicate holds.
    void expectPieces(const std::set<constraint_t>& differences,
                      const std::vector<constraint_t>& zone, const std::vector<Predicate>& pieces,
                      const std::string& name)
    {
        SplitFilter split(fixture.systemPointer(), differences, &sink);
        sink.seen.clear();
        GlobalState* state = fixture.state({0});
        setZone(state, zone);
        // Taken before tryPut(), which hands the state over and narrows its zone.
        std::set<Point> whole = pointsOf(*state->getZone(), points);
        EXPECT_TRUE(split.tryPut(OwnedState(state))) << name;
        ASSERT_EQ(sink.seen.size(), pieces.size()) << name;
        EXPECT_EQ(sink.seen[0].object, state) << name << ": the first piece is the state itself";
        for (size_t k = 0; k < pieces.size(); ++k) {
            std::unique_ptr<UnpackedRegion, void (*)(UnpackedRegion*)> piece(
                regionOf(sink.seen[k]), UnpackedRegion::remove);
            std::set<Point> expected;
            for (const Point& p : pointsWhere(points, pieces[k]))
                if (whole.count(p))
                    expected.insert(p);
            EXPECT_EQ(pointsOf(*piece, points), expected) << name << ", piece " << k;
        }
    }

    fixture::SystemFixture fixture;
    std::vector<Point> points;
    RecordingSink sink;
};

// In the crossing case the cut at y - x < 0 leaves x - y > 0 and x - y <= 0. The first half is cut
// again at 2; the second lies wholly within x - y <= 2 and stays whole, giving three pieces and
// not four.
TEST_F(SplitTest, PiecesLeaveDepthFirstSatisfyingSideFirst)
{
    auto diff = [](const Valuation& v) { return v[X] - v[Y]; };
    expectPieces({upper(X, Y, 2)}, across,
                 {[&](const Valuation& v) { return diff(v) <= 2; },
                  [&](const Valuation& v) { return diff(v) > 2; }},
                 "across x - y <= 2");
    // The last constraint in set order is tried first, and its satisfying side is finished before
    // the other side leaves. Here the cut at 5 comes first and its lower side is then cut at 2, so
    // the pieces leave as up to 2, above 2 up to 5, and above 5.
    expectPieces({upper(X, Y, 2), upper(X, Y, 5)}, across,
                 {[&](const Valuation& v) { return diff(v) <= 2; },
                  [&](const Valuation& v) { return diff(v) > 2 && diff(v) <= 5; },
                  [&](const Valuation& v) { return diff(v) > 5; }},
                 "across two parallel constraints");
    // Crossing constraints: y - x < 0 orders after x - y <= 2, so it is
    // tried first, and its satisfying piece is split again.
    expectPieces({upper(X, Y, 2), upper(Y, X, 0, true)}, across,
                 {[&](const Valuation& v) { return diff(v) > 0 && diff(v) <= 2; },
                  [&](const Valuation& v) { return diff(v) > 2; },
                  [&](const Valuation& v) { return diff(v) <= 0; }},
                 "across two crossing constraints");
    auto all = [](const Valuation&) { return true; };
    // Here x - y reaches at most 1, so the constraint cuts nothing and the state passes through
    // whole.
    expectPieces({upper(X, Y, 2)}, {upper(X, 0, 1), upper(Y, 0, 1)}, {all}, "inside x - y <= 2");
    // Here x - y is at least 5 - 1 = 4, so only the far side has points, and no empty piece is
    // sent.
    expectPieces({upper(X, Y, 2)}, {upper(0, X, -5), upper(X, 0, 6), upper(Y, 0, 1)}, {all},
                 "outside x - y <= 2");
    // Touching the constraint at its bound only: x - y in [2, 3] meets both halves.
    expectPieces({upper(X, Y, 2)}, {upper(X, Y, 3), upper(Y, X, -2)},
                 {[&](const Valuation& v) { return diff(v) <= 2; },
                  [&](const Valuation& v) { return diff(v) > 2; }},
                 "touching");
    expectPieces({}, across, {all}, "no constraints");
}

TEST_F(SplitTest, AnswersTrueWhenAnyPieceIsAccepted)
{
    SplitFilter split(fixture.systemPointer(), {upper(X, Y, 2)}, &sink);
    sink.answer = false;
    GlobalState* state = fixture.state({0});
    setZone(state, across);
    EXPECT_FALSE(split.tryPut(OwnedState(state)));

    // Accepts only the second piece.
    struct SecondOnly : pipeline::Sink<GlobalState>
    {
        int count = 0;
        // Refuses the first call and accepts the second. The count of 2 checked below shows that a
        // refusal does not stop the remaining piece from being sent.
        bool tryPut(OwnedState&&) override { return ++count == 2; }
    } second;
    SplitFilter other(fixture.systemPointer(), {upper(X, Y, 2)}, &second);
    state = fixture.state({0});
    setZone(state, across);
    EXPECT_TRUE(other.tryPut(OwnedState(state)));
    EXPECT_EQ(second.count, 2);
}

TEST_F(SplitTest, DownstreamFailureReleasesThePendingPieces)
{
    struct Failing : pipeline::Sink<GlobalState>
    {
        bool tryPut(OwnedState&&) override { throw std::runtime_error("downstream failed"); }
    } failing;
    // Both cuts are made before the first piece goes out, so two copies are still pending at the
    // throw.
    SplitFilter split(fixture.systemPointer(), {upper(X, Y, 2), upper(X, Y, 5)}, &failing);
    GlobalState* state = fixture.state({0});
    setZone(state, across);
    // Counted after the state was taken, so its return adds one. Copies are drawn from the pool
    // while it has free states: with 5 before, the pool ends at 5 + 1 + 2 - 2 = 6, and with none
    // at 0 + 1 + 2 - 0 = 3.
    size_t before = fixture.system()->statePool.size();
    EXPECT_THROW(split.tryPut(OwnedState(state)), std::runtime_error);
    // The state and its two copies are all back in the pool.
    EXPECT_EQ(fixture.system()->statePool.size(), before + 1 + 2 - std::min<size_t>(before, 2));
}

TEST(BasicNormFilterTest, WideningStopsAtTheRecordedDifference)
{
    fixture::SystemFixture fixture(loopsWith({}));
    RecordingSink sink;
    NormalisationInfo info;
    info.lower = info.upper = {0, 1, 1};
    info.differences = {upper(X, Y, 2)};
    BasicNormFilter filter(info, &sink);
    EXPECT_EQ(filter.getMaxBounds(), (std::vector<int>{0, 1, 1}));

    // x in [5, 6], y = 0: beyond the constants, on the far side of x - y <= 2.
    GlobalState* state = fixture.state({0});
    setZone(state, {upper(0, X, -5), upper(X, 0, 6), upper(Y, 0, 0)});
    EXPECT_TRUE(filter.tryPut(OwnedState(state)));
    ASSERT_EQ(sink.seen.size(), 1u);
    std::unique_ptr<UnpackedRegion, void (*)(UnpackedRegion*)> zone(regionOf(sink.seen[0]),
                                                                    UnpackedRegion::remove);
    // The bound y = 0 stays exact because it lies within y's constant 1, and x - y > 2 together
    // with y = 0 is x > 2.
    std::vector<Point> points = grid(3, GRID);
    // Plain widening would give x > 1; the difference keeps x - y > 2.
    EXPECT_EQ(pointsOf(*zone, points),
              pointsWhere(points, [](const Valuation& v) { return v[Y] == 0 && v[X] > 2; }));
}

class NormalisationFilterTest : public ::testing::Test
{
protected:
    explicit NormalisationFilterTest(
        fixture::NetworkSpec network = loopsWith({{{0, 1, Rel::LessEqual, 2}}}))
        : fixture(network)
    {
        object.reset(createDifferenceNormalisationFilter());
        filter = dynamic_cast<NormalisationFilter*>(object.get());
        filter->setSink(&sink);
        pipeline::SYSTEM_KEY.send(filter, fixture.system());
        pipeline::EXPRESSION_INFO_KEY.send(filter, &property);
    }

    fixture::SystemFixture fixture;
    // Built after fixture, since a new record sizes its vectors by the clocks registered at that
    // moment.
    NormalisationInfo property;
    RecordingSink sink;
    std::unique_ptr<pipeline::Connectable> object;
    NormalisationFilter* filter = nullptr;
};

TEST_F(NormalisationFilterTest, PrepareRebuildsOneChain)
{
    EXPECT_EQ(fixture.system()->getReferenceCount(), 2);
    filter->prepare();
    EXPECT_EQ(filter->partCount(), 3); // reduction, splits, extrapolation
    // A second prepare() has to replace the parts; appending them would give 6.
    filter->prepare();
    EXPECT_EQ(filter->partCount(), 3);

    // The chain still works after the rebuild: one piece per side.
    GlobalState* state = fixture.state({0});
    setZone(state, across);
    EXPECT_TRUE(filter->tryPut(OwnedState(state)));
    EXPECT_EQ(sink.seen.size(), 2u);
}

TEST_F(NormalisationFilterTest, ZoneAcrossADifferenceLeavesAsTwoStatesEachOnOneSide)
{
    filter->prepare();
    GlobalState* state = fixture.state({0});
    setZone(state, across);
    std::vector<Point> points = grid(3, GRID);
    // Kept to show that widening only adds valuations: each original point must turn up in one of
    // the pieces.
    std::set<Point> whole = pointsOf(*state->getZone(), points);
    EXPECT_TRUE(filter->tryPut(OwnedState(state)));
    ASSERT_EQ(sink.seen.size(), 2u);
    std::set<Point> covered;
    for (size_t k = 0; k < 2; ++k) {
        std::unique_ptr<UnpackedRegion, void (*)(UnpackedRegion*)> zone(regionOf(sink.seen[k]),
                                                                        UnpackedRegion::remove);
        for (const Point& p : pointsOf(*zone, points)) {
            // Points hold doubled coordinates without the reference clock, so p[0] is x and p[1]
            // is y, both in halves.
            double diff = (p[0] - p[1]) / 2.0;
            EXPECT_EQ(diff <= 2, k == 0) << "piece " << k << " crosses x - y <= 2";
            covered.insert(p);
        }
    }
    for (const Point& p : whole)
        EXPECT_TRUE(covered.count(p)) << "extrapolation lost a valuation";
}

TEST_F(NormalisationFilterTest, PropertyBoundsTakeEffectAtTheNextPrepare)
{
    filter->prepare();
    GlobalState* state = fixture.state({0});
    // On one side of the model's difference.
    setZone(state, {upper(X, 0, 1), upper(Y, 0, 1)});
    filter->tryPut(OwnedState(state));
    EXPECT_EQ(sink.seen.size(), 1u);

    // The property adds y - x <= 0, which that zone lies across.
    property.differences.insert(upper(Y, X, 0));
    // The negation of the line above in raw form: 1 - 1 = 0, that is x - y < 0. Both entries
    // describe one boundary, so they make two pieces and not three.
    property.differences.insert({X, Y, 1 - upper(Y, X, 0).value});
    pipeline::EXPRESSION_INFO_KEY.send(filter, &property);
    state = fixture.state({0});
    setZone(state, {upper(X, 0, 1), upper(Y, 0, 1)});
    filter->tryPut(OwnedState(state));
    EXPECT_EQ(sink.seen.size(), 2u) << "not before prepare";

    filter->prepare();
    state = fixture.state({0});
    setZone(state, {upper(X, 0, 1), upper(Y, 0, 1)});
    filter->tryPut(OwnedState(state));
    EXPECT_EQ(sink.seen.size(), 4u);
}

class NoDifferencesTest : public NormalisationFilterTest
{
protected:
    NoDifferencesTest()
        : NormalisationFilterTest(loopsWith({{{0, fixture::NO_CLOCK, Rel::Less, 3}}}))
    { }
};

TEST_F(NoDifferencesTest, ExtrapolatesWithTheModelsConstantsAndFreesUncomparedClocks)
{
    filter->prepare();
    EXPECT_EQ(filter->partCount(), 2); // no splits
    GlobalState* state = fixture.state({0});
    // x in [5, 6], y = x: x is beyond its constant 3, y is compared nowhere.
    setZone(state, {upper(0, X, -5), upper(X, 0, 6), upper(X, Y, 0), upper(Y, X, 0)});
    EXPECT_TRUE(filter->tryPut(OwnedState(state)));
    ASSERT_EQ(sink.seen.size(), 1u);
    std::unique_ptr<UnpackedRegion, void (*)(UnpackedRegion*)> zone(regionOf(sink.seen[0]),
                                                                    UnpackedRegion::remove);
    // Freeing y also drops y = x, and the bounds 5 and 6 of x, both beyond 3, widen to x > 3.
    std::vector<Point> points = grid(3, GRID);
    EXPECT_EQ(pointsOf(*zone, points),
              pointsWhere(points, [](const Valuation& v) { return v[X] > 3; }));
}

} // namespace

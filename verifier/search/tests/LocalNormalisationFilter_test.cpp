#include "dbm/dbm.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/UnpackedRegion.h"
#include "verifier/model/tests/support/SystemFixture.h"
#include "verifier/pipeline/keys.h"
#include "verifier/search/extrapolation/LocalNormalisationFilter.h"
#include "verifier/search/tests/zonepoints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zonepoints;
using fixture::ClockConstraint;
using fixture::NO_CLOCK;
using Rel = ClockConstraint::Relation;
using Bounds = std::pair<int, int>;

constexpr int NONE = dbm_MINUS_INFINITY;
constexpr unsigned X = 1;

// Clock x; process P: A -> B (written when `reset`), B with invariant
// x <= 7, B -> C guarded by x > 3. The edge list puts B -> C after A -> B,
// so the bound reaches A only in a second pass.
fixture::NetworkSpec chain(bool reset, std::vector<int> alsoWritten = {})
{
    fixture::NetworkSpec network;
    int x = network.clock("x");
    fixture::ProcessSpec& p = network.process("P");
    int a = p.location("A");
    int b = p.location("B", false, false, {{x, NO_CLOCK, Rel::LessEqual, 7}});
    int c = p.location("C");
    fixture::EdgeSpec& ab = p.edge(a, b);
    if (reset)
        ab.resets = {{x, 0}};
    ab.alsoWritten = alsoWritten;
    p.edge(b, c).clockGuard = {{x, NO_CLOCK, Rel::Greater, 3}};
    return network;
}

template <class Filter>
std::unique_ptr<Filter>
prepared(pipeline::Connectable* created, const fixture::SystemFixture& fixture,
         const NormalisationInfo& property, pipeline::Sink<GlobalState>* sink)
{
    std::unique_ptr<Filter> filter(dynamic_cast<Filter*>(created));
    EXPECT_NE(filter, nullptr);
    filter->setSink(sink);
    pipeline::SYSTEM_KEY.send(filter, fixture.system());
    pipeline::EXPRESSION_INFO_KEY.send(filter, &property);
    filter->prepare();
    return filter;
}

TEST(LocalBoundsTest, BoundsFlowBackwardsUntilACertainWrite)
{
    struct Case
    {
        std::string name;
        fixture::NetworkSpec network;
        int a, b, c;     // maximal bound of x at A, B, C
        Bounds luA, luB; // (lower, upper) at A and B
    };
    const Case cases[] = {
        {"A -> B keeps x", chain(false), 7, 7, NONE, {3, 7}, {3, 7}},
        {"A -> B resets x", chain(true), NONE, 7, NONE, {NONE, NONE}, {3, 7}},
        {"A -> B writes x otherwise", chain(false, {0}), NONE, 7, NONE, {NONE, NONE}, {3, 7}},
    };
    for (const Case& c : cases) {
        fixture::SystemFixture fixture(c.network);
        NormalisationInfo property;
        auto local = prepared<LocalNormalisationFilter>(createLocalNormalisationFilter(), fixture,
                                                        property, nullptr);
        auto lu = prepared<LULocalNormalisationFilter>(createLULocalNormalisationFilter(), fixture,
                                                       property, nullptr);
        unsigned A = fixture.location(0, 0)->index, B = fixture.location(0, 1)->index,
                 C = fixture.location(0, 2)->index;
        EXPECT_EQ(local->getBound(A, X), c.a) << c.name;
        EXPECT_EQ(local->getBound(B, X), c.b) << c.name;
        EXPECT_EQ(local->getBound(C, X), c.c) << c.name;
        EXPECT_EQ(local->getBound(A, 0), 0) << c.name;
        EXPECT_EQ(lu->getBounds(A, X), c.luA) << c.name;
        EXPECT_EQ(lu->getBounds(B, X), c.luB) << c.name;
        EXPECT_EQ(lu->getBounds(C, X), Bounds(NONE, NONE)) << c.name;
    }
}

TEST(LocalBoundsTest, PropertyBoundsCountEverywhereAndEachPrepareRebuilds)
{
    fixture::SystemFixture fixture(chain(true));
    NormalisationInfo property;
    property.lower[X] = 12;
    auto local = prepared<LocalNormalisationFilter>(createLocalNormalisationFilter(), fixture,
                                                    property, nullptr);
    auto lu = prepared<LULocalNormalisationFilter>(createLULocalNormalisationFilter(), fixture,
                                                   property, nullptr);
    for (int l = 0; l < 3; ++l) {
        unsigned index = fixture.location(0, l)->index;
        EXPECT_EQ(local->getBound(index, X), 12);
        EXPECT_EQ(lu->getBounds(index, X).first, 12);
    }
    EXPECT_EQ(lu->getBounds(fixture.location(0, 1)->index, X), Bounds(12, 7));

    NormalisationInfo none;
    pipeline::EXPRESSION_INFO_KEY.send(local, &none);
    EXPECT_EQ(local->getBound(fixture.location(0, 0)->index, X), 12) << "until the next prepare";
    local->prepare();
    EXPECT_EQ(local->getBound(fixture.location(0, 0)->index, X), NONE);
}

TEST(LocalBoundsTest, ModelWithoutClocksHasOneEntry)
{
    fixture::NetworkSpec network;
    fixture::ProcessSpec& p = network.process("P");
    p.location("A");
    p.edge(0, 0);
    fixture::SystemFixture fixture(network);
    NormalisationInfo property;
    RecordingSink sink;
    auto local = prepared<LocalNormalisationFilter>(createLocalNormalisationFilter(), fixture,
                                                    property, &sink);
    EXPECT_EQ(local->getBound(0, 0), 0);
    GlobalState* state = fixture.state({0});
    EXPECT_TRUE(local->tryPut(OwnedState(state)));
    EXPECT_EQ(sink.seen.size(), 1u);
}

// Two processes over clock x: P at A (bound 7 through B) or C (none),
// Q at D with x <= 12 or E with nothing.
fixture::NetworkSpec twoProcesses()
{
    fixture::NetworkSpec network = chain(false);
    fixture::ProcessSpec& q = network.process("Q");
    q.location("D", false, false, {{0, NO_CLOCK, Rel::LessEqual, 12}});
    q.location("E");
    q.edge(0, 1);
    return network;
}

TEST(LocalExtrapolationTest, UsesTheLargestBoundOfTheCurrentLocations)
{
    fixture::SystemFixture fixture(twoProcesses());
    NormalisationInfo property;
    RecordingSink sink;
    auto local = prepared<LocalNormalisationFilter>(createLocalNormalisationFilter(), fixture,
                                                    property, &sink);
    auto lu = prepared<LULocalNormalisationFilter>(createLULocalNormalisationFilter(), fixture,
                                                   property, &sink);
    std::vector<Point> points = grid(2, 24);

    struct Case
    {
        std::vector<int> locations;
        double above; // x in [20, 22] becomes x > above; < 0: every x
    };
    // LU: the lower bound 3 of A and B does not widen lower bounds of x;
    // the upper bound U decides, with the local maximum the same here.
    const Case cases[] = {{{0, 1}, 7}, {{0, 0}, 12}, {{2, 1}, -1}, {{2, 0}, 12}};
    for (const Case& c : cases)
        for (pipeline::Sink<GlobalState>* filter :
             {static_cast<pipeline::Sink<GlobalState>*>(local.get()),
              static_cast<pipeline::Sink<GlobalState>*>(lu.get())}) {
            sink.seen.clear();
            GlobalState* state = fixture.state(c.locations);
            setZone(state, {{0, X, dbm_bound2raw(-20, false)}, {X, 0, dbm_bound2raw(22, false)}});
            EXPECT_TRUE(filter->tryPut(OwnedState(state)));
            ASSERT_EQ(sink.seen.size(), 1u);
            std::unique_ptr<UnpackedRegion, void (*)(UnpackedRegion*)> zone(regionOf(sink.seen[0]),
                                                                            UnpackedRegion::remove);
            double above = c.above;
            EXPECT_EQ(
                pointsOf(*zone, points),
                pointsWhere(points, [above](const std::vector<double>& v) { return v[X] > above; }))
                << c.locations[0] << "," << c.locations[1]
                << (filter == local.get() ? " local" : " LU");
        }
}

// P over clock x as in chain(false); Q at D with y <= 12 (or x <= 12 when
// `shared`) or at E with nothing. With its own clock each process decides
// its clock's bounds alone; with a shared one the maxima count.
fixture::NetworkSpec ownOrSharedClocks(bool shared)
{
    fixture::NetworkSpec network = chain(false);
    const int y = network.clock("y");
    fixture::ProcessSpec& q = network.process("Q");
    q.location("D", false, false, {{shared ? 0 : y, NO_CLOCK, Rel::LessEqual, 12}});
    q.location("E");
    q.edge(0, 1);
    q.edge(1, 0);
    return network;
}

TEST(LocalExtrapolationTest, LUBoundsOfEveryLocationVectorMatchTheTableMaxima)
{
    for (bool shared : {false, true}) {
        fixture::SystemFixture fixture(ownOrSharedClocks(shared));
        NormalisationInfo property;
        RecordingSink sink;
        auto lu = prepared<LULocalNormalisationFilter>(createLULocalNormalisationFilter(), fixture,
                                                       property, &sink);
        // One filter for all vectors, a bounded location before an
        // unbounded one of the same process: no bound may stay behind. Then
        // prepared again and the vectors backwards, the first one where the
        // first pass ended: preparing forgets the bounds it gathered.
        std::vector<std::vector<int>> vectors = {{0, 0}, {2, 1}, {1, 0}, {2, 0},
                                                 {0, 1}, {1, 1}, {2, 1}};
        const size_t firstPass = vectors.size();
        const std::vector<std::vector<int>> backwards(vectors.rbegin(), vectors.rend());
        vectors.insert(vectors.end(), backwards.begin(), backwards.end());
        for (size_t n = 0; n < vectors.size(); ++n) {
            const std::vector<int>& v = vectors[n];
            if (n == firstPass)
                lu->prepare();
            sink.seen.clear();
            GlobalState* state = fixture.state(v);
            setZone(state,
                    {{0, 1, dbm_bound2raw(-20, false)},
                     {1, 0, dbm_bound2raw(22, false)},
                     {0, 2, dbm_bound2raw(-14, false)},
                     {2, 0, dbm_bound2raw(30, true)}});
            const uint32_t dim = state->getZone()->getDimension();
            ASSERT_EQ(dim, 3u);
            std::vector<int32_t> expected(state->getZone()->getMatrix(),
                                          state->getZone()->getMatrix() + dim * dim);
            std::vector<int32_t> lower(dim, NONE), upper(dim, NONE);
            lower[0] = upper[0] = 0;
            for (unsigned k = 1; k < dim; ++k)
                for (int p = 0; p < 2; ++p) {
                    const Bounds b = lu->getBounds(fixture.location(p, v[p])->index, k);
                    lower[k] = std::max(lower[k], b.first);
                    upper[k] = std::max(upper[k], b.second);
                }
            dbm_diagonalExtrapolateLUBounds(expected.data(), dim, lower.data(), upper.data());
            EXPECT_TRUE(lu->tryPut(OwnedState(state)));
            ASSERT_EQ(sink.seen.size(), 1u);
            EXPECT_EQ(sink.seen[0].matrix, expected) << (shared ? "shared " : "own ") << v[0] << ","
                                                     << v[1] << " pass " << (n < firstPass ? 1 : 2);
        }
    }
}

} // namespace

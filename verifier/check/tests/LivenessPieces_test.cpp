// Long conjunctions of clock bounds under A<>, E[] and -->: the delay filter
// of the liveness search cuts the negated condition into pieces; the
// pieces stay as few as the distinct zones the bounds can cut, and the
// verdicts are those of the region graph.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "verifier/check/PropertyBuilder.h"
#include "verifier/check/liveness/RestrictedDelayFilter.h"
#include "verifier/check/tests/livenessHarness.h"
#include "verifier/check/tests/modelFixture.h"
#include "verifier/check/tests/regionGraph.h"
#include "verifier/check/tests/zonePoints.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/pipeline/Sink.h"
#include "verifier/pipeline/keys.h"

namespace {

using regions::Bound;
using regions::Formula;
using regions::Rel;

constexpr int X = 0;
constexpr int Y = 1;

Formula clockBound(int clock, Rel rel, int constant)
{
    Formula f;
    f.kind = Formula::Clock;
    f.bound = Bound{clock, rel, constant};
    return f;
}

Formula combine(Formula::Kind kind, const std::vector<Formula>& operands)
{
    // Left-nested, as the reader groups a chain of "and" or "or".
    Formula f = operands.front();
    for (size_t k = 1; k < operands.size(); ++k) {
        Formula outer;
        outer.kind = kind;
        outer.operands = {f, operands[k]};
        f = outer;
    }
    return f;
}

Formula negation(const Formula& f)
{
    Formula n;
    n.kind = Formula::Not;
    n.operands = {f};
    return n;
}

Rel flipped(Rel rel)
{
    switch (rel) {
    case Rel::Less: return Rel::GreaterEqual;
    case Rel::LessEqual: return Rel::Greater;
    case Rel::GreaterEqual: return Rel::Less;
    case Rel::Greater: return Rel::LessEqual;
    default: return rel;
    }
}

// y <= 1, x <= 2, y >= 3, x >= 4, y <= 5, ...: the n-th bound is on y for
// odd n, its constant is n, and the relation turns every second bound.
// Any two of them on y, one <= 1 and one >= 3, contradict each other.
std::vector<Formula> contradictoryBounds(int count)
{
    std::vector<Formula> bounds;
    for (int n = 1; n <= count; ++n)
        bounds.push_back(
            clockBound(n % 2 ? Y : X, ((n - 1) / 2) % 2 ? Rel::GreaterEqual : Rel::LessEqual, n));
    return bounds;
}

// y >= 1, x >= 2, ... up to half the count, then upper bounds count + n:
// met on the diagonal from count / 2 to count + count / 2 + 1.
std::vector<Formula> satisfiableBounds(int count)
{
    std::vector<Formula> bounds;
    for (int n = 1; n <= count; ++n) {
        const bool lower = n <= count / 2;
        bounds.push_back(clockBound(n % 2 ? Y : X, lower ? Rel::GreaterEqual : Rel::LessEqual,
                                    lower ? n : count + n));
    }
    return bounds;
}

// One process P0 with one location L0, clocks x and y, no edge.
regions::Network stillNetwork()
{
    regions::Network net;
    net.clocks = 2;
    net.processes.push_back(regions::Process{{regions::Location{}}, {}});
    return net;
}

// Keeps every piece handed on.
class PieceSink : public pipeline::Sink<Transition>
{
public:
    bool tryPut(Transition* item) override
    {
        pieces.push_back(item->state);
        return true;
    }
    ~PieceSink() override
    {
        for (GlobalState* s : pieces)
            s->release();
    }
    std::vector<GlobalState*> pieces;
};

// The interval [low, high] of the diagonal x = y that a piece holds, read
// from its zone point by point on a grid of quarters; every piece found
// here lies on the diagonal, as the start is the point 0 and only time
// passes.
struct Stretch
{
    double low = -1, high = -1; // -1: no grid point
};

constexpr double GRID = 0.25;

Stretch onDiagonal(const GlobalState* piece, double horizon)
{
    Stretch s;
    for (double t = 0; t <= horizon; t += GRID)
        if (zoneContains(piece, {0, t, t})) {
            if (s.low < 0)
                s.low = t;
            s.high = t;
        }
    return s;
}

class LivenessPieces : public ModelFixture
{ };

TEST_F(LivenessPieces, DelayPiecesStayWithinTheDistinctZones)
{
    for (const int count : {8, 12, 20}) {
        SCOPED_TRACE(count);
        const regions::Network net = stillNetwork();
        TavrinSystem* system = activate(regions::modelText(net));
        ASSERT_NE(system, nullptr);
        // What the search of A<> keeps: the negated conjunction, a
        // disjunction of count single bounds that holds everywhere.
        const std::string text =
            regions::formulaText(combine(Formula::And, contradictoryBounds(count)));
        base::Pointer<PropertyBuilder> builder = system->getPropertyBuilder();
        builder->parse(("A<> " + text).c_str());
        ASSERT_FALSE(builder->hasErrors()) << text;
        base::Pointer<TCTLExpression> kept = builder->getProperties().front().condition->negate();

        PieceSink sink;
        {
            RestrictedDelayFilter filter;
            pipeline::SYSTEM_KEY.send(filter, system->getSystem().get());
            pipeline::EXPRESSION_KEY.send(filter, kept.get());
            filter.setSink(&sink);
            ASSERT_EQ(filter.conjunctionCount(), static_cast<size_t>(count));
            Transition item(system->getInitial(), ConstEdgeArray());
            EXPECT_TRUE(filter.tryPut(&item));
        }

        // A zone cut from the diagonal by these bounds is an interval
        // whose ends are among the constants 0 to count (or unbounded),
        // each open or closed: fewer than (count + 1)^2 of them.
        EXPECT_LE(sink.pieces.size(), static_cast<size_t>((count + 1) * (count + 1)));
        const double horizon = count + 2;
        std::vector<Stretch> stretches;
        for (const GlobalState* piece : sink.pieces) {
            stretches.push_back(onDiagonal(piece, horizon));
            EXPECT_GE(stretches.back().low, 0) << "a piece without a point of the diagonal";
            EXPECT_FALSE(zoneContains(piece, {0, 1, 0.5})) << "a piece off the diagonal";
        }
        // No piece repeats part of one before it...
        for (size_t later = 0; later < stretches.size(); ++later)
            for (size_t earlier = 0; earlier < later; ++earlier)
                EXPECT_FALSE(stretches[earlier].low <= stretches[later].low &&
                             stretches[later].high <= stretches[earlier].high)
                    << "piece " << later << " lies in piece " << earlier;
        // ...and together they hold the whole diagonal, where the
        // condition holds at every instant.
        for (double t = 0; t <= horizon; t += GRID) {
            bool held = false;
            for (const GlobalState* piece : sink.pieces)
                held = held || zoneContains(piece, {0, t, t});
            EXPECT_TRUE(held) << "t = " << t;
        }
        systems.clear();
    }
}

// Conjunctions that repeat each other's zones on one clock x: each zone is
// handed on once, a piece found from another before it.
TEST_F(LivenessPieces, RepeatedZonesHandedOnOnce)
{
    struct Case
    {
        const char* condition;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"(x <= 2 || x >= 1 || x >= 1)", {"[1,inf)", "[0,2]"}},
        {"(x < 3 || x < 2 || x < 1)", {"[0,3)"}},
        {"(x < 1 || x < 3 || x >= 2 || x > 2)", {"[2,inf)", "[0,3)"}},
    };
    XmlTemplate t;
    t.name = "P";
    t.locations = {{"A", ""}};
    TavrinSystem* system = activate(xmlModel("clock x;", {t}, "system P;"));
    ASSERT_NE(system, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition);
        base::Pointer<PropertyBuilder> builder = system->getPropertyBuilder();
        builder->parse((std::string("E<> ") + c.condition).c_str());
        ASSERT_FALSE(builder->hasErrors());
        base::Pointer<TCTLExpression> condition = builder->getProperties().front().condition;
        PieceSink sink;
        RestrictedDelayFilter filter;
        pipeline::SYSTEM_KEY.send(filter, system->getSystem().get());
        pipeline::EXPRESSION_KEY.send(filter, condition.get());
        filter.setSink(&sink);
        Transition item(system->getInitial(), ConstEdgeArray());
        EXPECT_TRUE(filter.tryPut(&item));
        std::vector<std::string> intervals;
        for (const GlobalState* piece : sink.pieces)
            intervals.push_back(interval(piece));
        EXPECT_EQ(intervals, c.pieces);
    }
}

TEST_F(LivenessPieces, VerdictsOfTheRegionGraph)
{
    struct Shape
    {
        const char* name;
        std::vector<Formula> (*bounds)(int);
    };
    const Shape shapes[] = {{"contradictory", &contradictoryBounds},
                            {"satisfiable", &satisfiableBounds}};
    const regions::Network net = stillNetwork();
    int holding = 0, checked = 0;
    for (const Shape& shape : shapes)
        for (const int count : {8, 12, 20}) {
            const std::vector<Formula> bounds = shape.bounds(count);
            const Formula conjunction = combine(Formula::And, bounds);
            std::vector<Formula> flippedBounds;
            for (const Formula& b : bounds)
                flippedBounds.push_back(
                    clockBound(b.bound.clock, flipped(b.bound.rel), b.bound.constant));
            const Formula disjunction = combine(Formula::Or, flippedBounds);
            Formula atStart;
            atStart.kind = Formula::At;
            const regions::RegionGraph graph(net,
                                             std::max(regions::largestConstant(conjunction), 1));
            struct Query
            {
                std::string text;
                bool holds;
            };
            const Query queries[] = {
                {"A<> " + regions::formulaText(conjunction),
                 !graph.existsAlways(negation(conjunction))},
                {"E[] " + regions::formulaText(disjunction), graph.existsAlways(disjunction)},
                {regions::formulaText(atStart) + " --> " + regions::formulaText(conjunction),
                 graph.leadsTo(atStart, conjunction)},
            };
            TavrinSystem* system = activate(regions::modelText(net));
            ASSERT_NE(system, nullptr);
            for (const Query& query : queries)
                for (int representation = 0; representation <= 1; ++representation) {
                    SCOPED_TRACE(::testing::Message() << shape.name << " " << count << " rep "
                                                      << representation << ": " << query.text);
                    live::CheckOptions options;
                    options.representation = representation;
                    const live::CheckOutcome outcome = live::check(*system, query.text, options);
                    EXPECT_EQ(outcome.verdict, query.holds ? 'T' : 'F');
                    if (outcome.found) {
                        EXPECT_EQ(live::replayWitness(*system, outcome), "");
                    }
                    holding += query.holds ? 1 : 0;
                    ++checked;
                }
            systems.clear();
        }
    // Both answers occur.
    EXPECT_GT(holding, 0);
    EXPECT_LT(holding, checked);
}

} // namespace

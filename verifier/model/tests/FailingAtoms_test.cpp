// Atoms made to count as false where they cannot be evaluated, as the
// condition compiler makes them for a property: a condition over them,
// negations below and above its conjunctions and disjunctions included, is
// the exact complement of its negation. Checked on grid points against a
// reference that applies the rule to a plain description.

#include "dbm/dbm.h"
#include "verifier/model/conditions/AndExpr.h"
#include "verifier/model/conditions/ClockExpr.h"
#include "verifier/model/conditions/OrExpr.h"
#include "verifier/model/conditions/TCTLExpressionAdaptor.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/tests/conditions_fixture.h"

#include <gtest/gtest.h>

#include <list>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace conditiontest;
using Condition_ = base::Pointer<TCTLExpression>;

constexpr int32_t NEVER = 99; // a value variable 0 never takes

// Throws CannotEvaluateExpression when variable 0 equals `trigger`, else
// yields whether it equals `value`.
class FailingEquals : public Expression
{
public:
    FailingEquals(int32_t trigger, int32_t value) : trigger(trigger), value(value) { }
    void accept(ExpressionVisitor&) override { }
    int evaluate(PublicState* state) const override
    {
        const int32_t v = state->getIntegerReference()[0];
        if (v == trigger)
            throw CannotEvaluateExpression("test failure");
        return v == value ? 1 : 0;
    }

private:
    int32_t trigger, value;
};

// A condition whose leaves may fail on the states where variable 0 equals
// `fails`.
struct Node
{
    enum Kind { CLOCK, INTEGER, AND, OR, NOT } kind = CLOCK;
    uint32_t i = 0, j = 0; // CLOCK: x_i - x_j < c (strict) or <= c
    int32_t c = 0;
    bool strict = false;
    int32_t value = 0; // INTEGER: variable 0 equals value
    int32_t fails = NEVER;
    std::vector<Node> operands;
};

// The rule on the description: a failing leaf is false, a negation above
// it true.
bool holds(const Node& node, const Point& p, int64_t scale, int32_t v)
{
    switch (node.kind) {
    case Node::CLOCK: {
        if (v == node.fails)
            return false;
        const int64_t difference = p[node.i] - p[node.j];
        const int64_t bound = int64_t{node.c} * scale;
        return node.strict ? difference < bound : difference <= bound;
    }
    case Node::INTEGER: return v != node.fails && v == node.value;
    case Node::AND:
        return holds(node.operands[0], p, scale, v) && holds(node.operands[1], p, scale, v);
    case Node::OR:
        return holds(node.operands[0], p, scale, v) || holds(node.operands[1], p, scale, v);
    case Node::NOT: return !holds(node.operands[0], p, scale, v);
    }
    return false;
}

// The condition as the compiler builds a property: leaves answer `when`
// where they fail, negations are taken with negate.
Condition_ build(const Node& node, Unevaluable when = Unevaluable::countsFalse)
{
    switch (node.kind) {
    case Node::CLOCK: {
        std::set<unsigned> iClocks, jClocks;
        if (node.i != 0)
            iClocks.insert(node.i);
        if (node.j != 0)
            jClocks.insert(node.j);
        const base::Pointer<Expression> bound(new FailingWhen(node.fails, node.c));
        return new ClockExpr(Constraint(constant(int32_t(node.i)), constant(int32_t(node.j)), bound,
                                        node.strict, iClocks, jClocks, {node.c, node.c}),
                             when);
    }
    case Node::INTEGER:
        return new TCTLExpressionAdaptor(
            base::Pointer<Expression>(new FailingEquals(node.fails, node.value)), when);
    case Node::AND:
        return conjunction(build(node.operands[0], when), build(node.operands[1], when));
    case Node::OR: return new OrExpr(build(node.operands[0], when), build(node.operands[1], when));
    case Node::NOT: return build(node.operands[0], when)->negate();
    }
    return {};
}

std::string describe(const Node& node)
{
    const std::string failing = node.fails == NEVER ? "" : "!" + std::to_string(node.fails);
    switch (node.kind) {
    case Node::CLOCK:
        return "x" + std::to_string(node.i) + "-x" + std::to_string(node.j) +
            (node.strict ? "<" : "<=") + std::to_string(node.c) + failing;
    case Node::INTEGER: return "v==" + std::to_string(node.value) + failing;
    case Node::AND:
    case Node::OR:
        return "(" + describe(node.operands[0]) + (node.kind == Node::AND ? " and " : " or ") +
            describe(node.operands[1]) + ")";
    case Node::NOT: return "not " + describe(node.operands[0]);
    }
    return "";
}

Node randomNode(std::mt19937& random, int depth, uint32_t dimension)
{
    auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    Node node;
    if (depth > 0 && pick(0, 3) != 0) {
        node.kind = pick(0, 1) ? Node::AND : Node::OR;
        node.operands = {randomNode(random, depth - 1, dimension),
                         randomNode(random, depth - 1, dimension)};
        return node;
    }
    if (depth > 0 && pick(0, 2) == 0) {
        node.kind = Node::NOT;
        node.operands = {randomNode(random, depth - 1, dimension)};
        return node;
    }
    const int failing = pick(0, 2);
    node.fails = failing == 2 ? NEVER : failing;
    if (pick(0, 3) == 0) {
        node.kind = Node::INTEGER;
        node.value = pick(0, 1);
        return node;
    }
    node.i = uint32_t(pick(0, int(dimension) - 1));
    do
        node.j = uint32_t(pick(0, int(dimension) - 1));
    while (node.j == node.i);
    node.c = pick(-4, 4);
    node.strict = pick(0, 1) == 1;
    return node;
}

// Whether the pieces cover exactly the grid points of `zone` where
// `expected` holds; "" or the first point that differs.
std::string coverage(const Grid& grid, const Matrix& zone, const OwnedStateList& pieces,
                     const std::function<bool(const Point&)>& expected)
{
    std::string difference;
    forEachPoint(grid, [&](const Point& p) {
        if (!difference.empty() || !contains(zone, grid.dimension, p, grid.scale))
            return;
        bool covered = false;
        for (const GlobalState* piece : pieces)
            covered = covered || contains(zoneOf(piece), grid.dimension, p, grid.scale);
        if (covered != expected(p)) {
            difference = covered ? "covered, should not be:" : "not covered:";
            for (int64_t coordinate : p)
                difference += " " + std::to_string(coordinate);
        }
    });
    return difference;
}

TEST(FailingAtoms, ConditionAndNegationSplitTheZoneByTheRule)
{
    std::mt19937 random(6161);
    for (uint32_t dimension : {2u, 3u}) {
        StateWorld world(dimension, 1, 128);
        const Grid grid = gridFor(dimension, 6);
        for (int round = 0; round < (dimension == 2 ? 300 : 150); ++round) {
            const Node description = randomNode(random, 2, dimension);
            const int32_t v = int32_t(random() % 2);
            const Matrix zone = randomBoundedZone(random, dimension, 4, 5);
            SCOPED_TRACE(describe(description) + " at v=" + std::to_string(v));

            const Condition_ condition = build(description);
            OwnedStateList pieces = ownedList({world.state(zone, {v})});
            condition->evaluateMulti(pieces);
            EXPECT_EQ(
                coverage(grid, zone, pieces,
                         [&](const Point& p) { return holds(description, p, grid.scale, v); }),
                "");
            pieces.clear();

            OwnedStateList rest = ownedList({world.state(zone, {v})});
            condition->negate()->evaluateMulti(rest);
            EXPECT_EQ(
                coverage(grid, zone, rest,
                         [&](const Point& p) { return !holds(description, p, grid.scale, v); }),
                "");
            rest.clear();

            // One evaluate is exact where the condition is convex.
            if (condition->isConvex()) {
                OwnedState state(world.state(zone, {v}));
                OwnedStateList one;
                const bool some = condition->evaluate(state.get());
                if (some)
                    one.push(std::move(state)); // else none of the zone satisfies it
                EXPECT_EQ(
                    coverage(grid, zone, one,
                             [&](const Point& p) { return holds(description, p, grid.scale, v); }),
                    "");
                one.clear();
                state.reset();
            }
            EXPECT_TRUE(world.poolIsFull());
        }
    }
}

// Each mode on a state where the atom fails and on one where it does not;
// a failure leaves the zone untouched, also in the relaxed test.
TEST(FailingAtoms, ModesOfSingleAtoms)
{
    StateWorld world(2, 1, 16);
    Matrix zone(4);
    dbm_init(zone.data(), 2);
    dbm_constrain1(zone.data(), 2, 1, 0, dbm_bound2raw(10, false)); // 0 <= x <= 10
    auto clock = [](Unevaluable when) {
        // x <= 4, failing where v is 1.
        return base::Pointer<ClockExpr>(new ClockExpr(
            Constraint(constant(1), constant(0), base::Pointer<Expression>(new FailingWhen(1, 4)),
                       false, {1}, {}, {4, 4}),
            when));
    };
    auto discrete = [](Unevaluable when) {
        return Condition_(
            new TCTLExpressionAdaptor(base::Pointer<Expression>(new FailingEquals(1, 0)), when));
    };
    struct Row
    {
        Unevaluable when;
        const char* failing; // "raise", "false" or "true"
    };
    const Row rows[] = {{Unevaluable::raise, "raise"},
                        {Unevaluable::countsFalse, "false"},
                        {Unevaluable::countsTrue, "true"}};
    auto outcome = [](const std::function<bool()>& evaluate) -> std::string {
        try {
            return evaluate() ? "true" : "false";
        } catch (const CannotEvaluateExpression&) {
            return "raise";
        }
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.failing);
        const base::Pointer<ClockExpr> x = clock(row.when);
        const Condition_ d = discrete(row.when);
        const std::string negatedFailing = std::string(row.failing) == "raise" ? "raise"
            : std::string(row.failing) == "true"                               ? "false"
                                                                               : "true";
        // v = 1: every atom fails.
        GlobalState* failing = world.state(zone, {1});
        EXPECT_EQ(outcome([&] { return x->evaluate(failing); }), row.failing);
        EXPECT_EQ(zoneOf(failing), zone);
        UnpackedRegion* relaxed = failing->getZone()->copy();
        EXPECT_EQ(outcome([&] { return x->evaluateFuzzy(failing, relaxed); }), row.failing);
        EXPECT_EQ(Matrix(relaxed->getMatrix(), relaxed->getMatrix() + 4), zone);
        UnpackedRegion::remove(relaxed);
        EXPECT_EQ(outcome([&] { return d->evaluate(failing); }), row.failing);
        EXPECT_EQ(outcome([&] { return x->negate()->evaluate(failing); }), negatedFailing);
        EXPECT_EQ(outcome([&] { return d->negate()->evaluate(failing); }), negatedFailing);
        EXPECT_EQ(zoneOf(failing), zone);
        failing->release();

        // v = 0: the atoms answer as in every mode.
        GlobalState* fine = world.state(zone, {0});
        EXPECT_TRUE(x->evaluate(fine));
        EXPECT_EQ(-dbm_raw2bound(fine->getZone()->at(0, 1)), 0);
        EXPECT_EQ(dbm_raw2bound(fine->getZone()->at(1, 0)), 4);
        EXPECT_TRUE(d->evaluate(fine));
        EXPECT_FALSE(d->negate()->evaluate(fine));
        fine->release();
        EXPECT_TRUE(world.poolIsFull());
    }
}

} // namespace

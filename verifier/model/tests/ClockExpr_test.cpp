/*
 * Checks clock constraints against two kinds of expectation: random constraints and zones compared
 * point by point on a grid, and hand-made cases for fuzzy evaluation, negation and bound limits. A
 * Condition describes a constraint as plain data; build turns it into the expression under test,
 * while holds judges the same data on single points, which gives an answer independent of the zone
 * operations. evaluate tightens the zone of the state it is given, so the tests take a fresh state
 * for a new evaluation, read the zone back with zoneOf and then release the state. evaluateFuzzy
 * works on a separate UnpackedRegion, which the tests create, fill and remove themselves.
 */
#include "verifier/model/conditions/ClockExpr.h"

#include "dbm/dbm.h"
#include "verifier/model/code/Expression.h"
#include "verifier/model/conditions/OrExpr.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/tests/conditions_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>

namespace {

using namespace conditiontest;

// Returns a reference into the expression, so the caller has to keep the expression alive while it
// uses the constraint.
const Constraint& onlyConstraint(const base::Pointer<TCTLExpression>& expression)
{
    const auto* clock = dynamic_cast<const ClockExpr*>(expression.get());
    EXPECT_NE(clock, nullptr);
    EXPECT_EQ(clock->getConstraints().size(), 1u);
    return clock->getConstraints().front();
}

// Describes x_i - x_j < c, or <= c when not strict. Index 0 is the reference clock with value 0,
// so a lower bound is written with i = 0: x > 3 becomes 0 - x < -3, that is clockLeaf(0, 1, -3,
// true).
Condition clockLeaf(uint32_t i, uint32_t j, int32_t c, bool strict)
{
    Condition leaf;
    leaf.kind = Condition::CLOCK;
    leaf.i = i;
    leaf.j = j;
    leaf.c = c;
    leaf.strict = strict;
    return leaf;
}

// For random zones of 2 and 3 clocks and random single constraints: the
// constraint keeps exactly the satisfying valuations, its negation exactly
// the others, and the negation of the negation the satisfying ones again.
TEST(ClockExprOracle, EvaluateAndNegationSplitTheZone)
{
    // The fixed seed makes the rounds repeat from run to run, so a failure can be reproduced.
    std::mt19937 random(21);
    // The dimension includes the reference clock: 3 and 4 mean two and three real clocks.
    for (uint32_t dimension : {3u, 4u}) {
        StateWorld world(dimension, 1);
        const Grid grid = gridFor(dimension, 7);
        for (int round = 0; round < 150; ++round) {
            const Matrix zone = randomBoundedZone(random, dimension, 5, 6);
            const Condition leaf = randomCondition(random, 0, dimension, 5, false);
            const base::Pointer<TCTLExpression> condition = build(leaf);
            const base::Pointer<TCTLExpression> negation = condition->negate();
            const base::Pointer<TCTLExpression> again = negation->negate();
            // Adds the constraint and the zone to a failure message, which is what identifies a
            // random round.
            SCOPED_TRACE(describe(leaf) + " on " + describeZone(zone, dimension));

            // satisfying is the answer of the original constraint on the points that the
            // expression must keep: true for the constraint and its double negation, false for its
            // negation.
            struct Use
            {
                const char* name;
                const base::Pointer<TCTLExpression>& condition;
                bool satisfying;
            } uses[] = {{"condition", condition, true},
                        {"negation", negation, false},
                        {"double negation", again, true}};
            for (const Use& use : uses) {
                SCOPED_TRACE(use.name);
                bool someInside = false;
                // Decides whether a point belongs to the expected result and notes in passing
                // whether there was such a point. someInside therefore means something only after
                // the whole grid has been walked.
                const auto expected = [&](const Point& p) {
                    const bool inside = contains(zone, dimension, p, grid.scale) &&
                        holds(leaf, p, grid.scale, {}) == use.satisfying;
                    someInside |= inside;
                    return inside;
                };
                // A new state from the untouched zone for each use, because evaluate leaves its
                // state tightened.
                GlobalState* state = world.state(zone);
                const bool answer = use.condition->evaluate(state);
                // Read before the release, after which the state may no longer be used.
                const Matrix result = zoneOf(state);
                state->release();
                // A true answer claims a non-empty result, so the zone must match on the grid and
                // at least one point must have been inside.
                if (answer) {
                    EXPECT_EQ(compareOnGrid(grid, result, expected), "");
                    EXPECT_TRUE(someInside);
                } else {
                    // With a false answer there is no result zone to compare, so this walk runs
                    // just to set someInside: a point found inside would prove the answer wrong.
                    forEachPoint(grid, [&](const Point& p) { expected(p); });
                    EXPECT_FALSE(someInside);
                }
            }
        }
        // A state that an evaluation acquired and did not give back would be missing from the pool
        // here.
        EXPECT_TRUE(world.poolIsFull());
    }
}

// evaluateFuzzy equals evaluate of the constraint with a strict lower bound
// on a clock made non-strict; the state itself stays as it was.
TEST(ClockExprOracle, FuzzyEvaluationRelaxesStrictLowerBoundsOnly)
{
    std::mt19937 random(4112);
    for (uint32_t dimension : {3u, 4u}) {
        StateWorld world(dimension, 1);
        const Grid grid = gridFor(dimension, 7);
        for (int round = 0; round < 200; ++round) {
            const Matrix zone = randomBoundedZone(random, dimension, 5, 6);
            const Condition leaf = randomCondition(random, 0, dimension, 5, false);
            // The expected constraint differs from the given one only when i is 0, the form of a
            // lower bound on a clock. Upper bounds and differences between two clocks keep their
            // strictness.
            Condition relaxed = leaf;
            if (leaf.i == 0)
                relaxed.strict = false;
            SCOPED_TRACE(describe(leaf) + " on " + describeZone(zone, dimension));

            const base::Pointer<TCTLExpression> condition = build(leaf);
            const auto* clock = dynamic_cast<const ClockExpr*>(condition.get());
            ASSERT_NE(clock, nullptr);
            // The state and the region start from the same zone; the region is the one to be
            // tightened, and the state must come out unchanged.
            GlobalState* state = world.state(zone);
            UnpackedRegion* given = UnpackedRegion::create(dimension, false);
            std::copy(zone.begin(), zone.end(), given->getMatrix());
            const bool answer = clock->evaluateFuzzy(state, given);
            // Copied out because the region is removed on the next line.
            const Matrix result(given->getMatrix(), given->getMatrix() + zone.size());
            UnpackedRegion::remove(given);
            EXPECT_EQ(zoneOf(state), zone);
            state->release();

            // As in the test above, the grid walk fills someInside, here with the relaxed
            // constraint. The answer must then equal it in both directions.
            bool someInside = false;
            const auto expected = [&](const Point& p) {
                const bool inside =
                    contains(zone, dimension, p, grid.scale) && holds(relaxed, p, grid.scale, {});
                someInside |= inside;
                return inside;
            };
            if (answer)
                EXPECT_EQ(compareOnGrid(grid, result, expected), "");
            else
                forEachPoint(grid, [&](const Point& p) { expected(p); });
            EXPECT_EQ(answer, someInside);
        }
    }
}

// Uses a zone whose edge lies exactly on the tested bounds, where strictness alone decides between
// an empty and a non-empty result.
TEST(ClockExprFuzzy, StrictLowerBoundBecomesNonStrictDifferenceStaysStrict)
{
    StateWorld world(3, 1);
    // x in [0, 3], y = 0 .. 10 free of x.
    Matrix zone(9);
    dbm_init(zone.data(), 3);
    ASSERT_TRUE(dbm_constrain1(zone.data(), 3, 1, 0, dbm_bound2raw(3, false)));
    ASSERT_TRUE(dbm_constrain1(zone.data(), 3, 2, 0, dbm_bound2raw(10, false)));
    // Together with x <= 3 this caps y at 6 in the closed zone, and the largest value of y - x is
    // exactly 3.
    ASSERT_TRUE(dbm_constrain1(zone.data(), 3, 2, 1, dbm_bound2raw(3, false)));
    GlobalState* state = world.state(zone);
    // x > 3 misses the zone, but relaxed to x >= 3 it meets it at x = 3. y - x > 3 stays strict as
    // a difference, and x < 0 stays strict as an upper bound, so both are empty either way.
    struct Case
    {
        const char* text;
        Condition leaf;
        bool fuzzyHolds, exactHolds;
    } cases[] = {
        {"x > 3", clockLeaf(0, 1, -3, true), true, false},
        {"y - x > 3", clockLeaf(1, 2, -3, true), false, false},
        {"x < 0", clockLeaf(1, 0, 0, true), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const base::Pointer<TCTLExpression> condition = build(c.leaf);
        UnpackedRegion* given = UnpackedRegion::create(3, false);
        std::copy(zone.begin(), zone.end(), given->getMatrix());
        EXPECT_EQ(dynamic_cast<const ClockExpr*>(condition.get())->evaluateFuzzy(state, given),
                  c.fuzzyHolds);
        if (c.fuzzyHolds) {
            // The cell for 0 - x now holds <= -3, the non-strict form of the lower bound.
            EXPECT_EQ(given->at(0, 1), dbm_bound2raw(-3, false));
        }
        UnpackedRegion::remove(given);

        // The exact evaluation tightens its state, so it gets one of its own and leaves the first
        // for the other cases.
        GlobalState* exact = world.state(zone);
        EXPECT_EQ(condition->evaluate(exact), c.exactHolds);
        exact->release();
    }
    state->release();
}

// not (x_i - x_j < c) is x_j - x_i <= -c and the other way round, with the
// range negated and a bound that is a fresh -1 times the old bound.
TEST(ClockExprNegation, SwapsClocksFlipsStrictnessAndNegatesBoundAndRange)
{
    StateWorld world(3, 1);
    // The ends of a range change places when negated: -2..7 becomes -7..2. INT_MAX negates exactly
    // to INT_MIN + 1, while INT_MIN has no positive counterpart and becomes INT_MAX. Ranges and
    // bounds are chosen independently here, so a bound need not lie at an end of its range.
    struct Case
    {
        bool strict;
        std::pair<int, int> range, negatedRange;
        int32_t bound;
    } cases[] = {
        {true, {3, 3}, {-3, -3}, 3},
        {false, {-2, 7}, {-7, 2}, 5},
        {false, {0, INT_MAX}, {INT_MIN + 1, 0}, 1},
        // A range reaching INT_MIN saturates instead of wrapping round.
        {true, {INT_MIN, 5}, {-5, INT_MAX}, -4},
        {false, {INT_MIN, INT_MIN}, {INT_MAX, INT_MAX}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.range.first) + ".." + std::to_string(c.range.second));
        const base::Pointer<Expression> i = constant(1), j = constant(2), bound = constant(c.bound);
        base::Pointer<TCTLExpression> original(
            new ClockExpr(Constraint(i, j, bound, c.strict, {1}, {2}, c.range)));
        const base::Pointer<TCTLExpression> negated = original->negate();
        const Constraint& n = onlyConstraint(negated);
        // Compares node addresses: the negation must reuse the index expressions of the original
        // in swapped places, not copies of them.
        EXPECT_EQ(n.i.get(), j.get());
        EXPECT_EQ(n.j.get(), i.get());
        EXPECT_EQ(n.strict, !c.strict);
        EXPECT_EQ(n.iClocks, std::set<unsigned>{2});
        EXPECT_EQ(n.jClocks, std::set<unsigned>{1});
        EXPECT_EQ(n.range, c.negatedRange);
        EXPECT_LE(n.range.first, n.range.second);

        // The new bound is a product with -1 on the left and the original bound node itself on the
        // right, so a bound of 5 evaluates to -5.
        const auto* product = dynamic_cast<const Product*>(n.bound.get());
        ASSERT_NE(product, nullptr);
        const auto* minusOne = dynamic_cast<const Constant*>(product->getLeft().get());
        ASSERT_NE(minusOne, nullptr);
        EXPECT_EQ(minusOne->getValue(), -1);
        EXPECT_EQ(product->getRight().get(), bound.get());
        // The bound is a constant, so the zone of this state has no influence on its value.
        GlobalState* state = world.state(Matrix(9, 1));
        EXPECT_EQ(n.bound->evaluate(state), -c.bound);
        state->release();

        // Negating twice builds new nodes again, never the shared ones.
        const base::Pointer<TCTLExpression> again = negated->negate();
        EXPECT_NE(again.get(), original.get());
        const Constraint& twice = onlyConstraint(again);
        EXPECT_EQ(twice.i.get(), i.get());
        EXPECT_EQ(twice.strict, c.strict);
        // The second negation wraps the first product again instead of unfolding it: a bound of 3
        // becomes -1 * (-1 * 3), which is 3. The inner product is the shared node, the outer -1 a
        // different one.
        const auto* outer = dynamic_cast<const Product*>(twice.bound.get());
        ASSERT_NE(outer, nullptr);
        EXPECT_NE(outer->getLeft().get(), product->getLeft().get());
        EXPECT_EQ(outer->getRight().get(), n.bound.get());
    }
}

// Several constraints negate to the left-nested disjunction of their
// negations: Or(Or(N1, N2), N3).
TEST(ClockExprNegation, SeveralConstraintsGiveLeftNestedDisjunction)
{
    StateWorld world(3, 1);
    // In order: x <= 4, x > 1 and y - x <= 2, with x as clock 1 and y as clock 2.
    const Condition leaves[] = {clockLeaf(1, 0, 4, false), clockLeaf(0, 1, -1, true),
                                clockLeaf(2, 1, 2, false)};
    std::vector<Constraint> constraints;
    for (const Condition& leaf : leaves)
        constraints.push_back(Constraint(constant(int32_t(leaf.i)), constant(int32_t(leaf.j)),
                                         constant(leaf.c), leaf.strict, {}, {}, {leaf.c, leaf.c}));
    base::Pointer<TCTLExpression> clock(new ClockExpr(constraints));
    const base::Pointer<TCTLExpression> negated = clock->negate();

    // The tree must lean to the left: the outer disjunction has the third part on its right and
    // another disjunction, with the first two parts, on its left.
    const auto* outer = dynamic_cast<const OrExpr*>(negated.get());
    ASSERT_NE(outer, nullptr);
    const auto* inner = dynamic_cast<const OrExpr*>(outer->getLeft().get());
    ASSERT_NE(inner, nullptr);
    const base::Pointer<TCTLExpression> parts[] = {inner->getLeft(), inner->getRight(),
                                                   outer->getRight()};
    // Negation swaps the clocks, so the i of each part must be the j node of the constraint at the
    // same position.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(onlyConstraint(parts[k]).i.get(), constraints[k].j.get()) << k;

    // The conjunction keeps exactly its own valuations; its negation, an
    // OrExpr of clock constraints, is not exact but holds exactly where
    // some valuation of the zone violates a constraint.
    const Grid grid = gridFor(3, 7);
    // The initial zone leaves the clocks unbounded above, so the result below is shaped by the
    // three constraints and by the clocks not being negative.
    Matrix zone(9);
    dbm_init(zone.data(), 3);
    GlobalState* state = world.state(zone);
    ASSERT_TRUE(clock->evaluate(state));
    EXPECT_EQ(compareOnGrid(grid, zoneOf(state),
                            [&](const Point& p) {
                                return holds(leaves[0], p, grid.scale, {}) &&
                                    holds(leaves[1], p, grid.scale, {}) &&
                                    holds(leaves[2], p, grid.scale, {});
                            }),
              "");
    state->release();
    // A second state from the full zone, since the first one has been cut down to the conjunction.
    GlobalState* other = world.state(zone);
    // True because of, for example, x = 0 and y = 0, which violates x > 1.
    EXPECT_TRUE(negated->evaluate(other));
    other->release();
}

// Tries x <= c and x < c at the limit, one beyond it and at the ends of the integer range. An
// accepted bound may still give an empty zone, which is a false answer; a bound outside the range
// is an exception.
TEST(ClockExprBounds, BoundOutsideClockConstantRangeCannotBeEvaluated)
{
    StateWorld world(2, 1);
    Matrix zone(4);
    dbm_init(zone.data(), 2);
    // 268435455, the largest magnitude a bound may have on either side of 0.
    const int32_t limit = (1 << 28) - 1;
    struct Case
    {
        int32_t bound;
        bool accepted;
    } cases[] = {{limit, true},       {-limit, true},   {limit + 1, false},
                 {-limit - 1, false}, {INT_MAX, false}, {INT_MIN, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bound);
        for (bool strict : {false, true}) {
            base::Pointer<TCTLExpression> upper(new ClockExpr(Constraint(
                constant(1), constant(0), constant(c.bound), strict, {1}, {}, {c.bound, c.bound})));
            GlobalState* state = world.state(zone);
            UnpackedRegion* given = UnpackedRegion::create(2, true);
            if (c.accepted) {
                // The clock is at least 0, so a bound of -268435455 is evaluated normally and
                // leaves nothing, while 268435455 leaves a non-empty zone even when strict.
                EXPECT_EQ(upper->evaluate(state), c.bound >= 0);
                if (c.bound >= 0) {
                    // The cell must hold the bound unchanged, with its strictness.
                    EXPECT_EQ(state->getZone()->at(1, 0), dbm_bound2raw(c.bound, strict));
                }
                // Here it only matters that the bound is accepted, so the fuzzy answer itself is
                // not compared.
                EXPECT_NO_THROW(
                    dynamic_cast<const ClockExpr*>(upper.get())->evaluateFuzzy(state, given));
            } else {
                // A try block instead of EXPECT_THROW, because the message is compared too.
                try {
                    upper->evaluate(state);
                    ADD_FAILURE() << "no exception";
                } catch (const CannotEvaluateExpression& e) {
                    EXPECT_STREQ(e.what(), "Clock bound out of range");
                }
                // The exception must come before the zone is changed: a caller that catches it
                // still has the state it passed in.
                EXPECT_EQ(zoneOf(state), zone);
                EXPECT_THROW(
                    dynamic_cast<const ClockExpr*>(upper.get())->evaluateFuzzy(state, given),
                    CannotEvaluateExpression);
            }
            UnpackedRegion::remove(given);
            state->release();
        }
    }
}

TEST(ClockExprBounds, FailureOfAClockIndexPassesThrough)
{
    StateWorld world(2, 1);
    Matrix zone(4);
    dbm_init(zone.data(), 2);
    // The bound 3 is well within the range, so the exception can only come from evaluating the
    // clock index.
    base::Pointer<TCTLExpression> clock(
        new ClockExpr(Constraint(base::Pointer<Expression>(new FailingWhen(0, 1)), constant(0),
                                 constant(3), false, {1}, {}, {3, 3})));
    GlobalState* state = world.state(zone);
    EXPECT_THROW(clock->evaluate(state), CannotEvaluateExpression);
    state->release();
}

} // namespace

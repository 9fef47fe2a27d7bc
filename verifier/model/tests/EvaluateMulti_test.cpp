/*
 * Checks evaluateMulti, which turns a list of states, in place, into the pieces that satisfy a
 * condition. A randomised test compares the outcome point by point with a direct reading of the
 * condition, and the fixture tests pin the exact pieces and their order on hand-picked intervals
 * of clock x. States come from the block pool of a StateWorld and are owned by the list. A test
 * therefore ends with the list empty and the pool full, which shows that no copy made on the way
 * was lost.
 */
#include "verifier/model/conditions/AndExpr.h"
#include "verifier/model/conditions/ClockExpr.h"
#include "verifier/model/conditions/OrExpr.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/tests/conditions_fixture.h"

#include "dbm/dbm.h"

#include <gtest/gtest.h>

#include <list>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace conditiontest;
using Condition_ = base::Pointer<TCTLExpression>;

Condition_ orOf(const Condition_& left, const Condition_& right)
{
    return Condition_(new OrExpr(left, right));
}

// lo <= x <= hi for clock x = 1 of a two-clock world.
Matrix interval(int32_t lo, int32_t hi)
{
    // The nine entries form a 3 x 3 matrix: the reference, x and a second clock that stays
    // unbounded. The lower bound is stored as 0 - x <= -lo, so interval(3, 5) sets 5 at (1, 0) and
    // -3 at (0, 1). Callers keep 0 <= lo <= hi, or the zone would be empty.
    Matrix zone(9);
    dbm_init(zone.data(), 3);
    dbm_constrain1(zone.data(), 3, 1, 0, dbm_bound2raw(hi, false));
    dbm_constrain1(zone.data(), 3, 0, 1, dbm_bound2raw(-lo, false));
    return zone;
}

// "[lo,hi]" of clock x, "empty" for an empty zone.
std::string xRange(const GlobalState* state)
{
    // Emptiness is tested first because the bounds of an empty zone describe no range. Strictness
    // is not printed, so this text suits the non-strict bounds used in this file; x < 5 and x <= 5
    // would look alike.
    const UnpackedRegion* zone = state->getZone();
    if (dbm_isEmpty(zone->getMatrix(), zone->getDimension()))
        return "empty";
    return "[" + std::to_string(-dbm_raw2bound(zone->at(0, 1))) + "," +
        std::to_string(dbm_raw2bound(zone->at(1, 0))) + "]";
}

std::string ranges(const OwnedStateList& states)
{
    // Pieces appear in list order, so comparing this text also checks the order. The integer
    // variables are not shown; a test that depends on them must look at the state itself.
    std::string out;
    for (const GlobalState* state : states)
        out += (out.empty() ? "" : " ") + xRange(state) + "@" + std::to_string(state->traceIndex);
    return out;
}

// For random trees of depth 2 and lists of 1 to 3 states: the pieces cover
// exactly the satisfying part of the inputs with their discrete part, each
// piece lies in the zone of an input with its discrete part and trace
// index, and every block comes back to the pool.
TEST(EvaluateMultiOracle, PiecesCoverExactlyTheSatisfyingPart)
{
    // The fixed seed makes a failing round repeatable.
    std::mt19937 random(4117);
    for (uint32_t dimension : {3u, 4u}) {
        StateWorld world(dimension, 1, 128);
        const Grid grid = gridFor(dimension, 6);
        for (int round = 0; round < (dimension == 3 ? 300 : 150); ++round) {
            const Condition description = randomCondition(random, 2, dimension, 4, true);
            const Condition_ condition = build(description);
            struct Input
            {
                Matrix zone;
                int32_t value, traceIndex;
            };
            std::vector<Input> inputs;
            const int count = 1 + int(random() % 3);
            for (int k = 0; k < count; ++k)
                inputs.push_back({randomBoundedZone(random, dimension, 4, 5), int32_t(random() % 2),
                                  int32_t(random() % 2)});
            OwnedStateList states;
            // `inputs` keeps its own matrices as the reference, since evaluateMulti rewrites the
            // list and the states in it.
            for (const Input& input : inputs)
                states.push(OwnedState(world.state(input.zone, {input.value}, input.traceIndex)));
            SCOPED_TRACE(describe(description));

            condition->evaluateMulti(states);

            for (const GlobalState* piece : states) {
                const int32_t value = const_cast<GlobalState*>(piece)->getIntegerReference()[0];
                const Matrix zone = zoneOf(piece);
                bool inAnInput = false;
                for (const Input& input : inputs) {
                    if (input.value != value || input.traceIndex != piece->traceIndex)
                        continue;
                    // A piece is inside an input if no grid point lies in the piece but outside
                    // the input. A single input has to contain the whole piece; being covered by
                    // two inputs together is not enough.
                    bool inside = true;
                    forEachPoint(grid, [&](const Point& p) {
                        inside = inside &&
                            (!contains(zone, dimension, p, grid.scale) ||
                             contains(input.zone, dimension, p, grid.scale));
                    });
                    inAnInput = inAnInput || inside;
                }
                EXPECT_TRUE(inAnInput) << describeZone(zone, dimension);
                // An empty piece would pass the containment check trivially, so it is ruled out
                // separately.
                EXPECT_FALSE(dbm_isEmpty(zone.data(), dimension));
            }
            // This is the exactness check. For both values of v0, a point must lie in some piece
            // exactly when some input with that value contains it and the condition holds there.
            // Pieces may overlap, and trace indices play no part here.
            for (int32_t value : {0, 1}) {
                forEachPoint(grid, [&](const Point& p) {
                    bool expected = false;
                    for (const Input& input : inputs)
                        expected = expected ||
                            (input.value == value &&
                             contains(input.zone, dimension, p, grid.scale) &&
                             holds(description, p, grid.scale, {value}));
                    bool covered = false;
                    for (GlobalState* piece : states)
                        covered = covered ||
                            (piece->getIntegerReference()[0] == value &&
                             contains(zoneOf(piece), dimension, p, grid.scale));
                    if (covered != expected) {
                        ADD_FAILURE() << "v0 = " << value << ", point " << p[1] << "/" << grid.scale
                                      << (dimension > 2 ? ", " + std::to_string(p[2]) : "")
                                      << (dimension > 3 ? ", " + std::to_string(p[3]) : "")
                                      << (covered ? " covered" : " not covered");
                    }
                });
            }
            states.clear();
            // The list gives up its states first, because blocks still in use would make the pool
            // look short. A leak ends the test at once, so later rounds do not run on a reduced
            // pool.
            ASSERT_TRUE(world.poolIsFull());
        }
    }
}

class EvaluateMultiFixture : public testing::Test
{
protected:
    // Dimension 3 has to agree with the 3 x 3 matrices that interval() builds.
    StateWorld world{3, 1};
};

// Left x <= 6, right x >= 2 on pieces with one trace index each: a right
// piece inside a left one is dropped, a left piece inside or equal to a
// right one is dropped, pieces that overlap stay, and the right pieces
// that are left come at the end.
TEST_F(EvaluateMultiFixture, DisjunctionDropsCoveredPiecesOfEqualTraceIndex)
{
    // For [0,10] the left side gives [0,6] and the right side [2,10]; neither contains the other,
    // so both stay. For [0,4] they are [0,4] and [2,4], and the right one goes. For [3,10] they
    // are [3,6] and [3,10], and the left one goes.
    const Condition_ condition =
        orOf(clockConstraint(1, 0, 6, false), clockConstraint(0, 1, -2, false));
    struct Case
    {
        const char* text;
        std::vector<std::pair<Matrix, int32_t>> inputs;
        const char* result;
    } cases[] = {
        {"overlapping pieces both stay", {{interval(0, 10), 0}}, "[0,6]@0 [2,10]@0"},
        {"right inside left is dropped",
         {{interval(0, 1), 0}, {interval(0, 4), 1}},
         "[0,1]@0 [0,4]@1"},
        {"left equal to right is dropped", {{interval(3, 5), 0}}, "[3,5]@0"},
        {"left inside right is dropped", {{interval(3, 10), 0}}, "[3,10]@0"},
        {"a state satisfying nothing goes",
         {{interval(0, 1), 0}, {interval(7, 8), 1}},
         "[0,1]@0 [7,8]@1"},
        {"pieces of other trace indices are not compared",
         {{interval(0, 10), 0}, {interval(3, 4), 1}},
         "[0,6]@0 [2,10]@0 [3,4]@1"},
        {"pieces of one trace index are compared across states",
         {{interval(0, 10), 0}, {interval(3, 4), 0}},
         "[0,6]@0 [2,10]@0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        OwnedStateList states;
        for (const auto& [zone, traceIndex] : c.inputs)
            states.push(OwnedState(world.state(zone, {}, traceIndex)));
        condition->evaluateMulti(states);
        EXPECT_EQ(ranges(states), c.result);
        states.clear();
        EXPECT_TRUE(world.poolIsFull());
    }
}

TEST_F(EvaluateMultiFixture, PiecesOfOtherDiscretePartsAreNotCompared)
{
    const Condition_ condition =
        orOf(clockConstraint(1, 0, 6, false), clockConstraint(0, 1, -2, false));
    OwnedStateList states =
        ownedList({world.state(interval(0, 10), {0}, 0), world.state(interval(3, 4), {1}, 0)});
    condition->evaluateMulti(states);
    // [3, 4] with v0 = 1 is inside [0, 10] with v0 = 0 but stays; its own
    // left piece equals it and goes.
    EXPECT_EQ(ranges(states), "[0,6]@0 [2,10]@0 [3,4]@0");
    // ranges() does not print v0, so this confirms that the last piece comes from the second
    // input.
    EXPECT_EQ(states.back()->getIntegerReference()[0], 1);
    states.clear();
    EXPECT_TRUE(world.poolIsFull());
}

TEST_F(EvaluateMultiFixture, SatisfiedEverywhereLeavesTheRightPieceAtTheEnd)
{
    // Both sides hold on all of [2,5], so they yield equal pieces and the left one is dropped. The
    // survivor is a different object from the input, so a pointer kept from before the call must
    // not be relied on; `input` is compared here but not dereferenced.
    const Condition_ condition =
        orOf(clockConstraint(1, 0, 20, false), clockConstraint(0, 1, 0, false));
    GlobalState* input = world.state(interval(2, 5), {}, 3);
    OwnedStateList states = ownedList({input});
    condition->evaluateMulti(states);
    // An assertion, because front() below needs a non-empty list.
    ASSERT_EQ(states.size(), 1u);
    EXPECT_NE(states.front(), input);
    EXPECT_EQ(ranges(states), "[2,5]@3");
    states.clear();
    EXPECT_TRUE(world.poolIsFull());
}

TEST_F(EvaluateMultiFixture, NothingSatisfiedEmptiesTheList)
{
    // x <= -1 is unsatisfiable because clocks are never negative. The disjunction then fails on
    // both sides, while the conjunction passes everything on the left and loses it on the right.
    const Condition_ never = clockConstraint(1, 0, -1, false);
    const Condition_ conditions[] = {never, orOf(never, adaptor(constant(0))),
                                     conjunction(adaptor(constant(1)), never)};
    for (const Condition_& condition : conditions) {
        OwnedStateList states =
            ownedList({world.state(interval(0, 3)), world.state(interval(1, 2))});
        condition->evaluateMulti(states);
        EXPECT_TRUE(states.empty());
        // The list is not cleared by hand here: evaluateMulti itself must have returned the blocks
        // of the states it removed.
        EXPECT_TRUE(world.poolIsFull());
    }
}

TEST_F(EvaluateMultiFixture, ConjunctionRestrictsByLeftThenRight)
{
    // The left side splits [0,10] into [0,2] and [5,10]. The right side, x <= 8, then leaves the
    // first piece alone and cuts the second to [5,8].
    const Condition_ condition =
        conjunction(orOf(clockConstraint(1, 0, 2, false), clockConstraint(0, 1, -5, false)),
                    clockConstraint(1, 0, 8, false));
    OwnedStateList states = ownedList({world.state(interval(0, 10), {}, 1)});
    condition->evaluateMulti(states);
    EXPECT_EQ(ranges(states), "[0,2]@1 [5,8]@1");
    states.clear();
    EXPECT_TRUE(world.poolIsFull());
}

// A leaf that cannot be evaluated passes its failure on; the copies the
// disjunctions made are back in the pool, the list holds live states of
// the caller's, and nothing leaks.
TEST_F(EvaluateMultiFixture, FailureReleasesTheCopiesOfEveryDisjunction)
{
    // Fails on states where v0 is 1.
    const Condition_ failing = adaptor(base::Pointer<Expression>(new FailingWhen(1, 1)));
    const Condition_ x = clockConstraint(1, 0, 4, false);
    struct Case
    {
        const char* text;
        Condition_ condition;
    } cases[] = {
        {"right side fails", orOf(x, failing)},
        {"left side fails", orOf(failing, x)},
        {"nested disjunction fails", orOf(x, orOf(clockConstraint(0, 1, -1, false), failing))},
        {"inside a conjunction", conjunction(x, orOf(x, failing))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The state with v0 = 1, on which the leaf fails, sits between two that can be evaluated.
        OwnedStateList states =
            ownedList({world.state(interval(0, 10), {0}, 0), world.state(interval(0, 10), {1}, 1),
                       world.state(interval(2, 3), {0}, 2)});
        EXPECT_THROW(c.condition->evaluateMulti(states), CannotEvaluateExpression);
        // How many states remain after a failure is left open. Whatever the number, the blocks in
        // the list and those in the pool must add up to the total, so a copy still held elsewhere
        // shows as a shortfall.
        EXPECT_EQ(world.poolSize() + states.size(), world.poolBlocks());
        for (const GlobalState* state : states)
            EXPECT_FALSE(dbm_isEmpty(state->getZone()->getMatrix(), 3));
        states.clear();
        EXPECT_TRUE(world.poolIsFull());
    }
}

} // namespace

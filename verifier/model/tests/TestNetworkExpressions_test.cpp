/*
 * Checks the fixture's integer expressions, updates and clock conditions against a real
 * GlobalState. No model is sketched: each fixture registers its clocks and variables, then creates
 * a System(1, 1) and takes states straight from GlobalState::create, so the zone has to be set by
 * hand before it is used. The expressions then read or change that state, and the tests look at
 * the variables and raw bounds left behind.
 */
#include "verifier/model/tests/support/TestNetworkExpressions.h"

#include "verifier/model/compiler/ModelReset.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/network/System.h"
#include "verifier/model/registries/ClockInfo.h"
#include "verifier/model/registries/VariableInfo.h"
#include "verifier/model/state/GlobalState.h"

#include <gtest/gtest.h>

namespace {

using fixture::IntExprExpression;
using fixture::UpdateExpression;
using fixture::var;

// One process, clocks t(0) and x, variables k in [0, 3] and m in [-5, 5].
class SpecExpressionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetVerifierGlobals();
        ClockInfo::addClock("t(0)");
        ClockInfo::addClock("x");
        integerInfo.add("k", 0, 3, 0);
        integerInfo.add("m", -5, 5, 0);
        system = new System(1, 1);
        state = GlobalState::create(system.get());
        // Zero zone plus delay leaves x at any value from 0 up. An infinite upper bound later
        // therefore means that no reset has happened.
        state->getZone()->zeroRegion();
        state->delayAction();
        // Points into the state's own storage, so a write through it is seen by the next
        // evaluation; it must not be used after the release.
        values = state->getIntegerReference();
        values[0] = 1;
        values[1] = -2;
    }
    void TearDown() override
    {
        state->release();
        system = nullptr;
        resetVerifierGlobals();
    }

    // The upper bound of x as a raw bound.
    int32_t upperOfX() const { return state->getZone()->at(1, 0); }

    base::Pointer<System> system;
    GlobalState* state = nullptr;
    int32_t* values = nullptr;
};

TEST_F(SpecExpressionsTest, GuardReadsTheStateAndCountsItsEvaluations)
{
    base::Pointer<IntExprExpression> guard(new IntExprExpression(var(0) > var(1) && var(0) < 3));
    EXPECT_EQ(guard->evaluate(state), 1);
    // Now 3 > -2 still holds but 3 < 3 does not, so the answer changes only if the guard reads the
    // state afresh.
    values[0] = 3;
    EXPECT_EQ(guard->evaluate(state), 0);
    EXPECT_EQ(guard->evaluations(), 2);

    // With m = -2 the divisor is 0, which has to surface as an evaluation failure.
    base::Pointer<IntExprExpression> failing(new IntExprExpression(var(0) / (var(1) + 2)));
    EXPECT_THROW(failing->evaluate(state), CannotEvaluateExpression);
}

TEST_F(SpecExpressionsTest, UpdateStoresInOrderThenResetsClocks)
{
    // A store lists index, value, lower and upper bound and name; a reset lists clock and value. k
    // becomes 1 + 1 = 2, then m becomes 2 * 2 = 4; with the old k it would be 2.
    base::Pointer<UpdateExpression> update(
        new UpdateExpression({{0, var(0) + 1, 0, 3, "k"}, {1, var(0) * 2, -5, 5, "m"}}, {{1, 2}}));
    EXPECT_EQ(update->evaluate(state), 0);
    EXPECT_EQ(values[0], 2);
    EXPECT_EQ(values[1], 4); // sees the new k
    EXPECT_EQ(upperOfX(), dbm_bound2raw(2, false));
    EXPECT_EQ(state->getZone()->at(0, 1), dbm_bound2raw(-2, false));
}

TEST_F(SpecExpressionsTest, OutOfRangeStoreFailsBeforeTheRest)
{
    // m = -2 - 1 = -3 is in range and is stored. k = 1 + 3 = 4 exceeds 3 and throws, so neither
    // the third store nor the reset may run, and the first store is not rolled back.
    base::Pointer<UpdateExpression> update(new UpdateExpression(
        {{1, var(1) - 1, -5, 5, "m"}, {0, var(0) + 3, 0, 3, "k"}, {1, 0, -5, 5, "m"}}, {{1, 0}}));
    try {
        update->evaluate(state);
        ADD_FAILURE() << "no failure";
    } catch (const CannotEvaluateExpression& e) {
        EXPECT_STREQ(e.what(), "Assignment to variable k is out of range");
    }
    EXPECT_EQ(values[1], -3); // the store before it happened
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(upperOfX(), dbm_INFINITY); // no reset
}

} // namespace

namespace {

using fixture::ClockConstraint;
using Rel = ClockConstraint::Relation;

// Zones over t(0), x, y.
class ClockConditionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        resetVerifierGlobals();
        for (const char* name : {"t(0)", "x", "y"})
            ClockInfo::addClock(name);
        system = new System(1, 1);
        state = GlobalState::create(system.get());
        reference = GlobalState::create(system.get());
    }
    void TearDown() override
    {
        state->release();
        reference->release();
        system = nullptr;
        resetVerifierGlobals();
    }

    // Both states from the delayed zero zone (x == y, both >= 0).
    void startDelayed()
    {
        // Evaluating a condition tightens the zone, so both states have to start again from the
        // same one for every case.
        for (GlobalState* s : {state, reference}) {
            s->getZone()->zeroRegion();
            s->delayAction();
        }
    }

    base::Pointer<System> system;
    GlobalState* state = nullptr;
    GlobalState* reference = nullptr; // restricted by hand
};

TEST_F(ClockConditionTest, RestrictsTheZoneAsTheRelationsSay)
{
    struct Case
    {
        std::vector<ClockConstraint> constraints;
        std::vector<constraint_t> expected; // the same restriction by hand
        bool holds;
    };
    // These numbers leave out the reference clock, while the constraints by hand use matrix
    // indices: X is 0 here but row 1 there, and Y is 1 but row 2.
    const int X = 0, Y = 1;
    // Lower bounds turn round in the matrix form: x > 2 is 0 - x < -2. An equality needs two
    // bounds, x <= 3 and 0 - x <= -3.
    const Case cases[] = {
        {{}, {}, true},
        {{{X, fixture::NO_CLOCK, Rel::LessEqual, 5}}, {{1, 0, dbm_bound2raw(5, false)}}, true},
        {{{X, fixture::NO_CLOCK, Rel::Less, 5}}, {{1, 0, dbm_bound2raw(5, true)}}, true},
        {{{X, fixture::NO_CLOCK, Rel::Greater, 2}}, {{0, 1, dbm_bound2raw(-2, true)}}, true},
        {{{Y, fixture::NO_CLOCK, Rel::GreaterEqual, 2}}, {{0, 2, dbm_bound2raw(-2, false)}}, true},
        {{{X, fixture::NO_CLOCK, Rel::Equal, 3}},
         {{1, 0, dbm_bound2raw(3, false)}, {0, 1, dbm_bound2raw(-3, false)}},
         true},
        {{{X, Y, Rel::LessEqual, 0}, {Y, fixture::NO_CLOCK, Rel::Less, 4}},
         {{1, 2, dbm_bound2raw(0, false)}, {2, 0, dbm_bound2raw(4, true)}},
         true},
        // x == y in the delayed zero zone: x - y > 0 cannot hold.
        {{{X, Y, Rel::Greater, 0}}, {}, false},
        {{{X, fixture::NO_CLOCK, Rel::Less, 2}, {X, fixture::NO_CLOCK, Rel::Greater, 2}},
         {},
         false},
    };
    for (const Case& c : cases) {
        startDelayed();
        base::Pointer<TCTLExpression> condition = fixture::clockCondition(c.constraints);
        EXPECT_EQ(condition->isTrivial(), c.constraints.empty());
        EXPECT_EQ(condition->evaluate(state), c.holds) << c.constraints.size();
        // A condition that fails has emptied the zone, so there is nothing to compare with the
        // reference.
        if (c.holds) {
            if (!c.expected.empty())
                reference->tighten(c.expected.data(), static_cast<int>(c.expected.size()));
            EXPECT_TRUE(*state->getZone() == *reference->getZone()) << c.constraints.size();
        }
    }
}

} // namespace

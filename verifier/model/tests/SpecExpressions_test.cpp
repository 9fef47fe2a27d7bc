/*
 * Checks guards and updates built from small formulas over var(i): what a guard yields and counts,
 * and that an update stores in list order, checks each range and sets its clocks last. The fixture
 * fills the registries before it builds the System and the state, and the tests change variables
 * through values, which points into that state.
 */
#include "verifier/model/tests/support/SpecExpressions.h"

#include "verifier/model/ClockInfo.h"
#include "verifier/model/GlobalState.h"
#include "verifier/model/System.h"
#include "verifier/model/VariableInfo.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/testreset.h"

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
        state->getZone()->zeroRegion();
        // The delay leaves x without an upper bound, so a later finite bound proves that a reset
        // took place.
        state->delayAction();
        values = state->getIntegerReference();
        values[0] = 1;
        values[1] = -2;
    }
    void TearDown() override
    {
        // The state goes before its system, and the registries last.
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
    values[0] = 3;
    EXPECT_EQ(guard->evaluate(state), 0);
    EXPECT_EQ(guard->evaluations(), 2);

    // With m = -2 the divisor is 0, so the evaluation has to throw.
    base::Pointer<IntExprExpression> failing(new IntExprExpression(var(0) / (var(1) + 2)));
    EXPECT_THROW(failing->evaluate(state), CannotEvaluateExpression);
}

TEST_F(SpecExpressionsTest, UpdateStoresInOrderThenResetsClocks)
{
    // k becomes 1 + 1 = 2, then m becomes 2 * 2 = 4; with the old k it would be 2. Clock 1 is set
    // to 2, which fixes both of its bounds.
    base::Pointer<UpdateExpression> update(new UpdateExpression(
        {{0, var(0) + 1, 0, 3, "k"}, {1, var(0) * 2, -5, 5, "m"}}, {{1, 2}}));
    EXPECT_EQ(update->evaluate(state), 0);
    EXPECT_EQ(values[0], 2);
    EXPECT_EQ(values[1], 4);  // sees the new k
    EXPECT_EQ(upperOfX(), dbm_bound2raw(2, false));
    EXPECT_EQ(state->getZone()->at(0, 1), dbm_bound2raw(-2, false));
}

TEST_F(SpecExpressionsTest, OutOfRangeStoreFailsBeforeTheRest)
{
    // m becomes -3, then k would be 1 + 3 = 4, above its maximum of 3. The third store would show
    // as m = 0 and the reset as a finite bound on x.
    base::Pointer<UpdateExpression> update(new UpdateExpression(
        {{1, var(1) - 1, -5, 5, "m"}, {0, var(0) + 3, 0, 3, "k"}, {1, 0, -5, 5, "m"}}, {{1, 0}}));
    try {
        update->evaluate(state);
        ADD_FAILURE() << "no failure";
    } catch (const CannotEvaluateExpression& e) {
        EXPECT_STREQ(e.what(), "Assignment to variable k is out of range");
    }
    EXPECT_EQ(values[1], -3);  // the store before it happened
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(upperOfX(), dbm_INFINITY);  // no reset
}

} // namespace

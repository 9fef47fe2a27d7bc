/*
 * Checks the value that a list of measures takes on a state: its componentwise comparison, its
 * printing, its copying and an evaluation that throws. The fixture registers integers a and b
 * before it builds the System; valueOf writes both into a fresh state, evaluates the measures
 * there and releases the state, so the tests work on values that must outlive it. The registries
 * are shared by the whole process, so they are reset before and after each test.
 */
#include "verifier/model/code/ProgressValue.h"

#include "base/Pointer.h"
#include "verifier/model/code/Expression.h"
#include "verifier/model/compiler/ModelReset.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/network/System.h"
#include "verifier/model/registries/ClockInfo.h"
#include "verifier/model/registries/VariableInfo.h"
#include "verifier/model/state/GlobalState.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using Measures = std::vector<base::Pointer<Expression>>;

// Integer variable `index` of the state.
class IntegerValue : public Expression
{
public:
    explicit IntegerValue(unsigned index) : index(index) { }
    void accept(ExpressionVisitor&) override { }
    int evaluate(PublicState* state) const override { return state->getIntegerReference()[index]; }

private:
    unsigned index;
};

class Failing : public Expression
{
public:
    void accept(ExpressionVisitor&) override { }
    int evaluate(PublicState*) const override { throw CannotEvaluateExpression("no value"); }
};

// A state with integers a and b: the measures read them.
class ProgressValueTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Start from empty registries, so that a and b get the indices 0 and 1 that the two
        // measures read.
        resetVerifierGlobals();
        ClockInfo::addClock("t(0)");
        integerInfo.add("a", -2000000000, 2000000000, 0);
        integerInfo.add("b", -2000000000, 2000000000, 0);
        system = new System(0, 0);
    }
    void TearDown() override
    {
        system = nullptr;
        resetVerifierGlobals();
    }

    // The progress value of the measures a, b on a state where a and b hold
    // the given values.
    ProgressValue valueOf(int32_t a, int32_t b)
    {
        GlobalState* state = GlobalState::create(system.get());
        state->getIntegerReference()[0] = a;
        state->getIntegerReference()[1] = b;
        ProgressValue value(state, measures);
        state->release();
        return value;
    }

    static std::string text(const ProgressValue& value)
    {
        std::ostringstream out;
        out << value;
        return out.str();
    }

    base::Pointer<System> system;
    Measures measures{new IntegerValue(0), new IntegerValue(1)};
};

TEST_F(ProgressValueTest, ComponentwisePartialOrder)
{
    // With 1 2 against 2 1 each side is ahead in one component, so neither >= holds. The last row
    // is 4000000000 apart, more than 32 bits hold, so a comparison by subtraction would get it
    // wrong.
    struct Case
    {
        int32_t a0, a1, b0, b1;
        bool differ, aAtLeastB, bAtLeastA;
    } cases[] = {
        {1, 2, 2, 1, true, false, false}, // unordered
        {3, 3, 3, 2, true, true, false},
        {3, 3, 3, 3, false, true, true},
        {-1073741823, 5, -1073741823, 4, true, true, false},
        {-2000000000, 0, 2000000000, 0, true, false, true},
    };
    for (const Case& c : cases) {
        const ProgressValue a = valueOf(c.a0, c.a1), b = valueOf(c.b0, c.b1);
        SCOPED_TRACE(text(a) + " against " + text(b));
        EXPECT_EQ(a != b, c.differ);
        EXPECT_EQ(b != a, c.differ);
        EXPECT_EQ(a >= b, c.aAtLeastB);
        EXPECT_EQ(b >= a, c.bAtLeastA);
    }
}

TEST_F(ProgressValueTest, PrintsComponentsInMeasureOrder)
{
    EXPECT_EQ(text(valueOf(1, 2)), "(1 2)");
    EXPECT_EQ(text(valueOf(-7, 0)), "(-7 0)");
    // Built without a state, a value holds the least number once for each measure; with no
    // measures only the parentheses are left.
    EXPECT_EQ(text(ProgressValue(measures)), "(-1073741823 -1073741823)");
    EXPECT_EQ(text(ProgressValue(Measures{})), "()");
}

TEST_F(ProgressValueTest, LeastValueIsBelowEveryStateValue)
{
    const ProgressValue least(measures);
    // One above the least number, so the smallest possible step already counts as progress.
    const ProgressValue reached = valueOf(-1073741822, 0);
    EXPECT_TRUE(reached >= least);
    EXPECT_FALSE(least >= reached);
    EXPECT_TRUE(least != reached);
}

TEST_F(ProgressValueTest, EmptyValuesAreEqualAndOrdered)
{
    // With no components nothing can differ, and >= holds because no component contradicts it.
    const ProgressValue a{Measures{}}, b{Measures{}};
    EXPECT_FALSE(a != b);
    EXPECT_TRUE(a >= b);
}

TEST_F(ProgressValueTest, CopiesAreIndependentValues)
{
    ProgressValue original = valueOf(4, 5);
    const ProgressValue copy(original);
    // Overwriting the source after the copy shows that the two do not share their components.
    original = valueOf(6, 7);
    EXPECT_EQ(text(copy), "(4 5)");
    EXPECT_EQ(text(original), "(6 7)");
}

TEST_F(ProgressValueTest, EvaluationFailurePassesOn)
{
    GlobalState* state = GlobalState::create(system.get());
    // One measure can be evaluated and the other throws: a partly evaluated list must not yield a
    // value.
    const Measures failing{new IntegerValue(0), new Failing};
    EXPECT_THROW(ProgressValue(state, failing), CannotEvaluateExpression);
    state->release();
}

} // namespace

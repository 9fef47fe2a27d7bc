// Declared constants are read as literals once the initialisation code has
// run: the constant invariant table and the constant forms of conditions
// then hold their values, and never a value read before they were set.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbm/constraints.h"
#include "verifier/model/code/DirectCode.h"
#include "verifier/model/code/Program.h"
#include "verifier/model/code/VariableKinds.h"
#include "verifier/model/conditions/ClockExpr.h"
#include "verifier/model/network/ControlState.h"
#include "verifier/model/network/Process.h"
#include "verifier/model/registries/ClockInfo.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/tests/modeldump.h"

namespace {

// K, an element of W and the parameter b bound the invariants; the edges'
// guards are a clock bound over L, a test of constants alone and one that
// also reads v.
std::string model(int k)
{
    return "const int K = " + std::to_string(k) +
        ";\n"
        "const int L = K - 2;\n"
        "const int W[2] = { L, K };\n"
        "int[0,100] v = K;\n"
        "clock x;\n"
        "process P(const int b) {\n"
        "  state A { x <= K }, B { x <= W[0] }, C { x <= b };\n"
        "  init A;\n"
        "  trans A -> B { guard x >= L; assign v = v + K; },\n"
        "        B -> C { guard K > 2 && W[1] == K; },\n"
        "        C -> A { guard v < W[1]; };\n"
        "}\n"
        "P1 = P(L + 1);\n"
        "system P1;\n";
}

unsigned clockIndex(const std::string& name)
{
    for (unsigned c = 0; c < ClockInfo::clocks.size(); ++c)
        if (ClockInfo::clocks[c].name == name)
            return c;
    ADD_FAILURE() << "no clock " << name;
    return 0;
}

// The bounds of the location's constant invariant table, empty without it.
std::vector<constraint_t> invariantTable(const ControlState& location)
{
    if (location.invariantConstant != location.invariant.get())
        return {};
    return {location.invariantBounds, location.invariantBounds + location.invariantBoundCount};
}

bool sameBounds(const std::vector<constraint_t>& got, const std::vector<constraint_t>& want)
{
    if (got.size() != want.size())
        return false;
    for (size_t k = 0; k < got.size(); ++k)
        if (got[k].i != want[k].i || got[k].j != want[k].j || got[k].value != want[k].value)
            return false;
    return true;
}

const DeclaredConstant* constantNamed(const BuiltModel& model, const std::string& name)
{
    const VariableTable& table = *model.builder->getTable();
    for (unsigned i = 0; i < table.size(); ++i)
        if (table.get(i)->getName() == name)
            return dynamic_cast<const DeclaredConstant*>(table.get(i));
    return nullptr;
}

} // namespace

// Before the initial state every constant reads 0, so nothing may take it
// as a literal; afterwards the invariant tables, the clock guard and the
// integer code hold the constants' own values.
TEST(DeclaredConstants, TakenAsLiteralsOnceTheInitialStateIsMade)
{
    for (const int k : {10, 4}) {
        SCOPED_TRACE("K = " + std::to_string(k));
        BuiltModel built(model(k));
        const Process& p = *built.system->processes[0];
        const ControlState& a = *p.locations[0];
        const ControlState& b = *p.locations[1];
        const ControlState& c = *p.locations[2];
        const Edge& toB = *p.getEdges()[0];
        const Edge& toC = *p.getEdges()[1];
        const Edge& toA = *p.getEdges()[2];
        const unsigned x = clockIndex("x");

        const DeclaredConstant* constantK = constantNamed(built, "K");
        ASSERT_TRUE(constantK);
        EXPECT_FALSE(constantK->isSettled());
        EXPECT_TRUE(invariantTable(a).empty());
        EXPECT_TRUE(invariantTable(b).empty());
        EXPECT_TRUE(invariantTable(c).empty());

        GlobalState* initial = built.system->calcInitial();
        EXPECT_TRUE(built.system->constantsSettled());
        EXPECT_TRUE(constantK->isSettled());
        EXPECT_EQ(constantK->getValue(nullptr), k);

        const int32_t atMost = dbm_bound2raw(k, false);
        EXPECT_TRUE(sameBounds(invariantTable(a), {{x, 0, atMost}}));
        EXPECT_TRUE(sameBounds(invariantTable(b), {{x, 0, dbm_bound2raw(k - 2, false)}}));
        EXPECT_TRUE(sameBounds(invariantTable(c), {{x, 0, dbm_bound2raw(k - 1, false)}}));

        const auto* guard = dynamic_cast<const ClockExpr*>(toB.getClockGuard().get());
        ASSERT_TRUE(guard);
        size_t n = 0;
        const constraint_t* raw = guard->constantConstraints(n);
        ASSERT_TRUE(raw);
        EXPECT_TRUE(sameBounds({raw, raw + n}, {{0, x, dbm_bound2raw(-(k - 2), false)}}));

        // Integer code reads the constants in its direct form as the
        // interpreter does.
        const auto* constants = dynamic_cast<const ProgramExpression*>(toC.getIntegerGuard().get());
        const auto* code = dynamic_cast<const ProgramExpression*>(toA.getIntegerGuard().get());
        ASSERT_TRUE(constants && code && constants->hasDirectForm() && code->hasDirectForm());
        EXPECT_EQ(constants->evaluate(initial), 1);
        EXPECT_EQ(constants->getProgram()->run(initial, constants->getStart()), 1);
        for (const int v : {k - 1, k, k + 1}) {
            initial->getIntegerReference()[0] = v;
            EXPECT_EQ(code->evaluate(initial), v < k ? 1 : 0) << v;
            EXPECT_EQ(code->getProgram()->run(initial, code->getStart()), v < k ? 1 : 0) << v;
        }
        initial->release();

        // A second initial state runs the code again, to the same values.
        GlobalState* again = built.system->calcInitial();
        EXPECT_EQ(again->getIntegerReference()[0], k);
        EXPECT_TRUE(sameBounds(invariantTable(a), {{x, 0, atMost}}));
        again->release();
    }
}

// Code that fails in the initialisation settles nothing: a constant it set
// before failing is still read through its variable.
TEST(DeclaredConstants, FailedInitialisationSettlesNothing)
{
    BuiltModel built("const int K = 5;\n"
                     "int v = 1 / 0;\n"
                     "clock x;\n"
                     "process P() { state A { x <= K }; init A; }\n"
                     "system P;\n");
    EXPECT_ANY_THROW(built.system->calcInitial());
    EXPECT_FALSE(built.system->constantsSettled());
    const DeclaredConstant* constantK = constantNamed(built, "K");
    ASSERT_TRUE(constantK);
    EXPECT_FALSE(constantK->isSettled());
    EXPECT_TRUE(invariantTable(*built.system->processes[0]->locations[0]).empty());
}

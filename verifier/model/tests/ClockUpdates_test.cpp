// Whether a model may give a clock a value above 0, as the builder answers.

#include <gtest/gtest.h>

#include <string>

#include "verifier/model/tests/modeldump.h"

namespace {

// The pieces of one small model with a single template, a single edge and the global clock x. An
// empty piece is simply left out of the text.
struct UpdateCase
{
    const char* name;
    const char* declarations; // globals
    const char* parameters;   // of template T
    const char* locals;       // of T
    const char* assignment;   // of T's one edge
    const char* arguments;    // of the process P
    bool nonZero;
};

// Puts the pieces into the fixed frame. The row ThroughReferenceParameter, for instance, gives
// process T(clock &c) with the assignment c = 4, instantiated as P = T(y).
std::string modelOf(const UpdateCase& c)
{
    return std::string("clock x;\n") + c.declarations + "\nprocess T(" + c.parameters + ") {\n" +
        c.locals + "\nstate S; init S; trans S -> S { assign " + c.assignment + "; };\n}\nP = T(" +
        c.arguments + ");\nsystem P;\n";
}

class NonZeroClockUpdates : public testing::TestWithParam<UpdateCase>
{ };

TEST_P(NonZeroClockUpdates, Answer)
{
    const UpdateCase& c = GetParam();
    // The question is put to the builder after it has built the model; no state is explored.
    BuiltModel model(modelOf(c));
    ASSERT_TRUE(model.builder);
    EXPECT_EQ(model.builder->hasNonZeroClockUpdates(), c.nonZero) << modelOf(c);
}

// The answer follows from ranges, not from values that can be reached: x = i counts as non-zero
// for int[0,1] i although i starts at 0 and is not assigned. A constant template parameter is
// known by its argument, so v bound to 0 gives false, while a value parameter counts with its
// range 0..2. The const parameter of a function gives true even though the one call passes 0.
INSTANTIATE_TEST_SUITE_P(
    Updates, NonZeroClockUpdates,
    testing::Values(
        UpdateCase{"ToFive", "", "", "", "x = 5", "", true},
        UpdateCase{"ToZero", "", "", "", "x = 0", "", false},
        UpdateCase{"IntegerOnly", "int i;", "", "", "i = 5, x = 0", "", false},
        UpdateCase{"RangeReachingAboveZero", "int[0,1] i;", "", "", "x = i", "", true},
        UpdateCase{"RangeAtMostZero", "int[-3,0] i;", "", "", "x = i", "", false},
        UpdateCase{"InCalledFunction", "void f() { x = 5; }", "", "", "f()", "", true},
        UpdateCase{"ZeroInCalledFunction", "void f() { x = 0; }", "", "", "f()", "", false},
        UpdateCase{"CalledTransitively", "void g() { if (true) { x = 2; } } void f() { g(); }", "",
                   "", "f()", "", true},
        UpdateCase{"InLocalFunction", "", "", "void f() { for (i : int[0,1]) { x = i; } }", "f()",
                   "", true},
        UpdateCase{"InAfterUpdate", "after_update { x = 3 }", "", "", "x = 0", "", true},
        UpdateCase{"InBeforeUpdate", "before_update { x = 1 }", "", "", "1", "", true},
        UpdateCase{"ThroughReferenceParameter", "clock y;", "clock &c", "", "c = 4", "y", true},
        UpdateCase{"ThroughFunctionReferenceParameter", "void r(clock &c) { c = 4; }", "", "",
                   "r(x)", "", true},
        UpdateCase{"ValueParameterKeepsItsRange", "", "int[0,2] v", "", "x = v, v = 2", "0", true},
        UpdateCase{"ConstantParameterBound", "", "const int v", "", "x = v", "0", false},
        UpdateCase{"UnrangedValue", "void f(const int v) { x = v; }", "", "", "f(0)", "", true}),
    [](const testing::TestParamInfo<UpdateCase>& info) { return std::string(info.param.name); });

} // namespace

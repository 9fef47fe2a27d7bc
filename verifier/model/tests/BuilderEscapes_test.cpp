// Checked models on the edges of what the builder handles: each builds into
// a system with an initial state, or the loader reports it; no exception of
// the model library's evaluators leaves the builder.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modellang/interpreter.h"
#include "modellang/rangechecker.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/tests/modeldump.h"

namespace {

struct EscapeCase
{
    // Becomes the suffix of the parameterised test's name, so it must be unique in the table and
    // made of letters, digits and underscores.
    const char* name;
    const char* model;
    // Empty: builds, and the initial state is computed. Otherwise the first
    // load error.
    const char* reported;
};

class Escapes : public testing::TestWithParam<EscapeCase>
{ };

// Loads the text first and compares the load errors. A case that expects a report ends there and
// is not built; the others must load without errors, then build and yield an initial state.
TEST_P(Escapes, BuildOrReport)
{
    const EscapeCase& c = GetParam();
    const std::vector<std::string> errors = loadErrors(c.model);
    // Tests for a non-empty string: the first character of an empty one is the terminating zero.
    if (*c.reported) {
        ASSERT_FALSE(errors.empty()) << c.model;
        // Only the first error is compared, so follow-up errors of the same model do not matter.
        EXPECT_EQ(errors.front(), c.reported);
        return;
    }
    ASSERT_EQ(errors, std::vector<std::string>{}) << c.model;
    // Building and computing the initial state share one try block, since an exception from either
    // step counts as an escape.
    try {
        BuiltModel model(c.model);
        ASSERT_TRUE(model.system);
        // calcInitial hands over a state that the caller must release; its contents are not looked
        // at here.
        model.system->calcInitial()->release();
    } catch (const ORKA::InterpreterException&) {
        // The two exception types of the model library get handlers of their own, so that the
        // failure message names the type that got out.
        ADD_FAILURE() << "InterpreterException from " << c.model;
    } catch (const ORKA::UndefinedRangeException&) {
        ADD_FAILURE() << "UndefinedRangeException from " << c.model;
    } catch (const std::exception& e) {
        // Other exceptions also fail the case, with their own text, as a model listed with an
        // empty report has to build.
        ADD_FAILURE() << e.what() << " from " << c.model;
    }
}

// Neighbouring rows show where the border runs. A const reference accepts N + 1, which is the
// constant 3, and the plain variable i, but not a[i] or i + 1, whose value depends on the state.
// a[2] is one past a two-element array. In SelectRangesFromParameters, L = 1 and H = 2 give a the
// values 1 and 2 but b the empty range int[2,1], so the edge has no combination of values, and the
// model must still build.
INSTANTIATE_TEST_SUITE_P(
    Models, Escapes,
    testing::Values(
        EscapeCase{"TypedefArraysAndRecords",
                   "typedef int[0,3] D; typedef D Pair[2]; typedef int Plain;\n"
                   "typedef struct { Pair p; Plain q; bool b; } R;\n"
                   "R r; Pair v; Plain w; R rs[2];\n"
                   "process P() { state s; init s; trans s -> s { assign r.p[1] = 2, "
                   "rs[1].q = w; }; }\nsystem P;",
                   ""},
        EscapeCase{"ConstantParametersAndLocalsOfFunctions",
                   "int g;\n"
                   "int f(const int a) { const int b = a + 1; return b; }\n"
                   "process P() { state s; init s; trans s -> s { guard f(g) > 0; "
                   "assign g = f(1); }; }\nsystem P;",
                   ""},
        EscapeCase{"CallInAnIndexAndAClockBound",
                   "clock x; clock c[2]; int[0,1] k; int a[2];\n"
                   "int f() { return k; }\n"
                   "const int F() { return 3; }\n"
                   "process P() { state s { x <= f() + 1 }; init s; trans s -> s { "
                   "guard c[f()] < F() && x >= f(); assign a[f()] = 1; }; }\nsystem P;",
                   ""},
        EscapeCase{"ConstantReferenceBoundToAnExpression",
                   "const int N = 2;\n"
                   "process T(const int &r) { int[0,9] v; state s; init s; "
                   "trans s -> s { assign v = r; }; }\n"
                   "P = T(N + 1);\nsystem P;",
                   ""},
        EscapeCase{"ConstantReferenceBoundToAVariable",
                   "int i = 4;\n"
                   "process T(const int &r) { int[0,9] v; state s; init s; "
                   "trans s -> s { assign v = r; }; }\n"
                   "P = T(i);\nsystem P;",
                   ""},
        EscapeCase{"ConstantReferenceBoundToAVariableElement",
                   "int a[2] = { 5, 6 }; int[0,1] i;\n"
                   "process T(const int &r) { int[0,9] v; state s; init s; "
                   "trans s -> s { assign v = r; }; }\n"
                   "P = T(a[i]);\nsystem P;",
                   "Incompatible argument"},
        EscapeCase{"ConstantReferenceBoundToAVariableExpression",
                   "int i = 4;\n"
                   "process T(const int &r) { int[0,9] v; state s; init s; "
                   "trans s -> s { assign v = r; }; }\n"
                   "P = T(i + 1);\nsystem P;",
                   "Incompatible argument"},
        EscapeCase{"ReferenceBoundOutsideItsArray",
                   "int a[2];\n"
                   "process T(int &r) { state s; init s; trans s -> s { assign r = 1; }; }\n"
                   "P = T(a[2]);\nsystem P;",
                   "Array index out of range"},
        EscapeCase{"SelectRangesFromParameters",
                   "int g;\n"
                   "process T(const int L, const int H) { state s; init s; "
                   "trans s -> s { select a : int[L, H], b : int[H, L]; assign g = a + b; }; }\n"
                   "P = T(1, 2);\nsystem P;",
                   ""},
        EscapeCase{"ClockComparisonUnderADisjunction",
                   "clock x; bool b;\n"
                   "process P() { state s; init s; trans s -> s { guard b || x < 3; }; }\n"
                   "system P;",
                   ""},
        EscapeCase{"ProcessGivenTwice", "process P() { state s; init s; }\nsystem P, P;",
                   "Not a template: P"}),
    [](const testing::TestParamInfo<EscapeCase>& info) { return std::string(info.param.name); });

// The readers let a process take the name of a global record; the names
// registered for both then collide, which refuses the model as a whole.
TEST(Names, RegisteredTwiceRefuseTheModel)
{
    // The field of record Q and the local variable of process Q both come out as Q.x.
    const char* const model = "struct { int x; } Q;\n"
                              "process T() { int x; state s; init s; }\nQ = T();\nsystem Q;";
    // The loader accepts the text, so the refusal tested below can only come from building it.
    ASSERT_EQ(loadErrors(model), std::vector<std::string>{});
    try {
        BuiltModel built(model);
        ADD_FAILURE() << "built";
    } catch (const RuntimeError& e) {
        // The handler takes RuntimeError alone; an exception of another type leaves the test body
        // and fails the test.
        EXPECT_STREQ(e.what(), "Duplicate variables added to VariableInfo.");
    }
}

// A model that loads and builds, with the exact text of the failure its initial state must give.
struct FailingInitialiser
{
    const char* model;
    const char* message;
};

// Initialisers the checker cannot judge fail when the initial state is
// computed, as an evaluation failure with the source line.
TEST(Initialisers, FailuresSurfaceFromTheInitialState)
{
    // The second case needs the argument: v is 5 only through P = T(5), and 5 does not fit
    // int[0,3]. The message names the variable with its process, P.a, and the line of the
    // initialiser, not that of the instantiation. In the third case a constant is judged the same
    // way as a variable.
    const FailingInitialiser cases[] = {
        {"int g;\nint x = 1/0;\nprocess P() { state s; init s; }\nsystem P;",
         "Division by zero at line 2"},
        {"process T(const int v) {\n  int[0,3] a = v;\n  state s; init s; }\n"
         "P = T(5);\nsystem P;",
         "Assignment to variable P.a at line 2 is out of range"},
        {"const int BIG = 2000000000;\nprocess P() { state s; init s; }\nsystem P;",
         "Assignment to variable BIG at line 1 is out of range"},
    };
    for (const FailingInitialiser& c : cases) {
        // Built outside the try block: the model itself must build, and an exception thrown here
        // would not be taken for the expected one.
        BuiltModel model(c.model);
        ASSERT_TRUE(model.system) << c.model;
        try {
            // The release is reached only if no exception comes, and then the next line reports
            // the missing failure.
            model.system->calcInitial()->release();
            ADD_FAILURE() << "initial state of " << c.model;
        } catch (const CannotEvaluateExpression& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

} // namespace

/*
 * Checks templates, their locations and edges, instances and the system line, from parsed text to
 * the network that results. The rows hold complete models, so each shows how a refused part
 * affects the parts that follow it. The later tests hand the builder a template in pieces, as
 * parameter, declaration and label texts parsed between direct callbacks, and look at what remains
 * on the expression stack. The last test goes further down the path: a parsed model is
 * type-checked, and then ranges are computed for expressions on its edge.
 */
#include <gtest/gtest.h>

#include "modellang/rangechecker.h"
#include "modellang/systembuilder.h"
#include "modellang/typechecker.h"
#include "parserfixture.h"
#include "systembuilder_fixture.h"

using namespace ORKA;
using namespace buildertest;

namespace {

// The rows use PART_SYSTEM_TEXT, so each text goes from global declarations to its system line in
// a single parse.
class WholeModels : public ORKA::testing::ParserCaseTest<TextCase>
{ };

TEST_P(WholeModels, NetworkAndErrors)
{
    expectNetworkAndErrors(GetParam());
}

// Name clashes are reported but do not suppress the template or location: P is added beside `int
// P`, and `state a, a` gives two locations. The first of two conflicting marks wins, so a stays
// committed when `urgent` names it later, while repeating `commit a` is accepted silently. For x,
// which is no location, the error spans the whole list `a, b, x`, 1.50-1.57. A failed init leaves
// the template without an initial location, dumped as `init -`, and its process is still created.
INSTANTIATE_TEST_SUITE_P(
    Templates, WholeModels,
    ::testing::Values(
        TextCase{"TemplateNamedLikeAGlobalIsStillAdded",
                 PART_SYSTEM_TEXT,
                 "int P; process P() { state a; init a; trans a -> a { }; } system P;",
                 {"var P: " DEFAULT_INT " = -", "template P()", "  location a: location",
                  "  init a", "  edge a -> a guard 1 sync - update 1", "process 0 P of P()"},
                 {"Identifier defined multiple times @1.8-1.21"}},
        TextCase{"DuplicateLocationIsAddedTwice",
                 PART_SYSTEM_TEXT,
                 "process P() { state a, a; init a; } system P;",
                 {"template P()", "  location a: location", "  location a: location", "  init a",
                  "process 0 P of P()"},
                 {"Duplicate definition of a @1.24-1.25"}},
        TextCase{"CommittedThenUrgent",
                 PART_SYSTEM_TEXT,
                 "process P() { state a, b, c; commit a, a; urgent a, b, x; init a; } system P;",
                 {"template P()", "  location a: committed location",
                  "  location b: urgent location", "  location c: location", "  init a",
                  "process 0 P of P()"},
                 {"States cannot be committed and urgent at the same time. @1.50-1.51",
                  "Location expected here @1.50-1.57"}},
        TextCase{"InitialLocationThatIsNoLocation",
                 PART_SYSTEM_TEXT,
                 "int v; process P() { state a; init v; } system P;",
                 {"var v: " DEFAULT_INT " = -", "template P()", "  location a: location",
                  "  init -", "process 0 P of P()"},
                 {"Location expected here @1.31-1.38"}},
        TextCase{"LocalDeclarationsFunctionsAndInvariants",
                 PART_SYSTEM_TEXT,
                 "clock x; process P(const int N) { int v; clock y; int f() { return v + N; } "
                 "state a { y <= N }, b; init a; trans a -> b { guard f() > 0; "
                 "assign x = 0, v++; }; } Q = P(3); system Q;",
                 {"var x: clock = -", "template P(N: const int)", "  var v: " DEFAULT_INT " = -",
                  "  var y: clock = -", "  function f: function() -> " DEFAULT_INT, "    body []",
                  "      return v + N", "  location a: location inv y <= N",
                  "  location b: location", "  init a",
                  "  edge a -> b guard f() > 0 sync - update x = 0, v++", "instance Q of P(N=3)",
                  "process 0 Q of P(N=3)"},
                 {}}),
    caseName);

// An edge without labels has guard 1, no synchronisation and update 1. An edge that omits its
// source takes the one of the edge before it, so `-> a` after `a -> b` runs from a to a. Select
// variables end with their edge: in the next one i is unknown and its guard becomes 0. A select
// over bool or over int without bounds is reported and dropped, but the edge stays, with the
// default guard 1.
INSTANTIATE_TEST_SUITE_P(
    Edges, WholeModels,
    ::testing::Values(
        // A failed edge opens no scope, and its labels change no other edge:
        // the edge after it still finds the locations and keeps its own labels.
        TextCase{"DefaultsAndRefusedEnds",
                 PART_SYSTEM_TEXT,
                 "int v; process P() { state a, b; init a; trans a -> b { }, -> a { }, "
                 "x -> a { guard v > 5; assign v = 9; }, a -> y { }, b -> a { }; } system P;",
                 {"var v: " DEFAULT_INT " = -", "template P()", "  location a: location",
                  "  location b: location", "  init a", "  edge a -> b guard 1 sync - update 1",
                  "  edge a -> a guard 1 sync - update 1", "  edge b -> a guard 1 sync - update 1",
                  "process 0 P of P()"},
                 {"No such location (source) @1.70-1.76",
                  "No such location (destination) @1.109-1.115"}},
        TextCase{"SelectVariablesBelongToTheirEdge",
                 PART_SYSTEM_TEXT,
                 "chan c[4]; int v; process P() { state a; init a; trans a -> a { "
                 "select i : int[0,3], j : int[1,2]; guard i > j; sync c[i]!; "
                 "assign v = i + j; }, a -> a { guard i; }, a -> a { select k : bool; }, "
                 "a -> a { select m : int; }; } system P;",
                 {"var c: array(4, chan) = -", "var v: " DEFAULT_INT " = -", "template P()",
                  "  location a: location", "  init a",
                  "  edge a -> a select{i: int[0,3]; j: int[1,2]} guard i > j "
                  "sync SYNC!(ARRAY_INDEX(ID c, ID i)) update v = i + j",
                  "  edge a -> a guard 0 sync - update 1", "  edge a -> a guard 1 sync - update 1",
                  "  edge a -> a guard 1 sync - update 1", "process 0 P of P()"},
                 {"Unknown identifier: i @1.161-1.162", "Integer type expected here @1.183-1.191",
                  "Range must be specified @1.212-1.219"}},
        TextCase{"SynchronisationDirections",
                 PART_SYSTEM_TEXT,
                 "chan c; process P() { state a; init a; trans a -> a { sync c!; }, "
                 "a -> a { sync c?; }; } system P;",
                 {"var c: chan = -", "template P()", "  location a: location", "  init a",
                  "  edge a -> a guard 1 sync SYNC!(ID c) update 1",
                  "  edge a -> a guard 1 sync SYNC?(ID c) update 1", "process 0 P of P()"},
                 {}}),
    caseName);

// Arguments are matched to parameters in order. With too many, the surplus is dropped, so P(1, x,
// 3) binds a=1 and b=x; with too few, the rest stay unbound, so P(2) binds a alone. Both still
// give instances that can run as processes. An unknown or non-template name gives no instance, and
// a template with open parameters gives no process. Process numbers follow the system line: Q is 0
// and P is 1 although P was defined first.
INSTANTIATE_TEST_SUITE_P(
    Instances, WholeModels,
    ::testing::Values(
        TextCase{"ArgumentCounts",
                 PART_SYSTEM_TEXT,
                 "process P(int a, int &b) { state s; init s; } int x; "
                 "Q = P(1, x, 3); R = P(2); S = P(4, x); system Q, R, S;",
                 {"var x: " DEFAULT_INT " = -", "template P(a: " DEFAULT_INT "; b: ref int)",
                  "  location s: location", "  init s", "instance Q of P(a=1, b=x)",
                  "instance R of P(a=2)", "instance S of P(a=4, b=x)", "process 0 Q of P(a=1, b=x)",
                  "process 1 R of P(a=2)", "process 2 S of P(a=4, b=x)"},
                 {"Too many arguments @1.54-1.69", "Too few arguments @1.70-1.79"}},
        TextCase{"RefusedInstantiationsAndProcesses",
                 PART_SYSTEM_TEXT,
                 "int v; process P(int a) { state s; init s; } Q = Nope(1); R = v(2); system P;",
                 {"var v: " DEFAULT_INT " = -", "template P(a: " DEFAULT_INT ")",
                  "  location s: location", "  init s"},
                 {"Unknown identifier @1.46-1.58", "Not a template: v @1.59-1.68",
                  "Invalid use of parameterised template: P @1.76-1.77"}},
        TextCase{"ProcessesInTheOrderOfTheSystemLine",
                 PART_SYSTEM_TEXT,
                 "process P() { state s; init s; } process T(int a) { state s; init s; } "
                 "Q = T(1); system Q, P, Nope;",
                 {"template P()", "  location s: location", "  init s",
                  "template T(a: " DEFAULT_INT ")", "  location s: location", "  init s",
                  "instance Q of T(a=1)", "process 0 Q of T(a=1)", "process 1 P of P()"},
                 {"No such template: Nope @1.95-1.99"}},
        TextCase{"LostInstantiationArgument",
                 PART_SYSTEM_TEXT,
                 "process P(int a, int b) { state s; init s; } Q = P(1,); system Q;",
                 {"template P(a: " DEFAULT_INT "; b: " DEFAULT_INT ")", "  location s: location",
                  "  init s", "instance Q of P(a=1)", "process 0 Q of P(a=1)"},
                 {"syntax error, unexpected ')' @1.54-1.55",
                  "one more argument expression expected @1.54-1.55"}}),
    caseName);

// Both channels in the priority list are reported, one error each, and the priorities leave
// nothing in the network; the system line after them is still read. In a progress measure the
// expression before the colon is an optional guard: `x > 0 : x + 1` has one, `x` does not.
INSTANTIATE_TEST_SUITE_P(
    SystemLine, WholeModels,
    ::testing::Values(
        TextCase{"PrioritiesAreRefused",
                 PART_SYSTEM_TEXT,
                 "chan a, b; process P() { state s; init s; } chan_priority a < b; system P;",
                 {"var a: chan = -", "var b: chan = -", "template P()", "  location s: location",
                  "  init s", "process 0 P of P()"},
                 {"Priority syntax disabled @1.59-1.60", "Priority syntax disabled @1.63-1.64"}},
        TextCase{"ProgressMeasures",
                 PART_SYSTEM_TEXT,
                 "int x; process P() { state s; init s; } system P; "
                 "progress { x; x > 0 : x + 1; }",
                 {"var x: " DEFAULT_INT " = -", "progress x", "progress x > 0 : x + 1",
                  "template P()", "  location s: location", "  init s", "process 0 P of P()"},
                 {}}),
    caseName);

// For templates assembled from several texts and callbacks, and for checks on the stack or on the
// finished model.
class TemplateBuilderTest : public ORKA::testing::ParserTest
{ };

// A refused instantiation leaves its arguments for the reader, as a thrown
// callback must.
TEST_F(TemplateBuilderTest, RefusedInstantiationLeavesItsArguments)
{
    Load load;
    // Nope is undeclared, so Q never comes into being and the system line has no instance to add
    // either.
    load.parse("int v; Q = Nope(1, 2); system Q;", PART_SYSTEM_TEXT);
    // The two entries are the arguments 1 and 2, still waiting because the refused call took
    // neither.
    EXPECT_EQ(load.builder.getExpressions().size(), 2u);
}

// The reader parses a template's parameter list as a text of its own,
// then opens the template itself: the parameters wait for it.
TEST_F(TemplateBuilderTest, ParametersOfOneTextGoToTheNextTemplate)
{
    Load load;
    // For a parameter text, parse returns the number of parameters read, here 3, the same count
    // that procBegin is given next.
    EXPECT_EQ(load.parse("int a, int &b, const int c", PART_PARAMETERS), 3);
    load.builder.procBegin("P", 3);
    // The initialiser names a and c, so it resolves only if the waiting parameters are already in
    // P's scope.
    load.parse("int v = a + c;", PART_LOCAL_DECLARATIONS);
    load.builder.procEnd();
    // A second template with no parameters shows that P took all three and left none behind.
    load.builder.procBegin("R", 0);
    load.builder.procEnd();
    // Neither template was given a location, hence `init -` for both.
    EXPECT_EQ(load.network(),
              (Lines{"template P(a: " DEFAULT_INT "; b: ref int; c: const int)",
                     "  var v: " DEFAULT_INT " = a + c", "  init -", "template R()", "  init -"}));
    EXPECT_EQ(load.errors(), Lines{});
}

// Labels outside an open edge take their operands and change nothing.
TEST_F(TemplateBuilderTest, LabelsWithoutAnOpenEdge)
{
    Load load;
    load.parse("int v;", PART_DECLARATIONS);
    // P is open from here on, but no edge is, so the guard and the select below have nothing to
    // attach to.
    load.builder.procBegin("P", 0);
    load.builder.procState("a", false);
    load.parse("v > 1", PART_GUARD);
    load.parse("i : int[0,1]", PART_SELECT);
    // The edge comes after those two labels; its default guard and missing select show that
    // neither was saved up for it.
    load.builder.procEdgeBegin("a", "a");
    load.builder.procEdgeEnd("a", "a");
    // Now the edge is closed, and the update and synchronisation must not reach back to it.
    load.parse("v = 2", PART_ASSIGN);
    load.parse("v!", PART_SYNC);
    // This end has no matching begin and must change nothing.
    load.builder.procEdgeEnd("a", "a");
    load.builder.procEnd();
    // The single edge keeps the defaults in all of its labels. `init -` appears because
    // procStateInit was not called.
    EXPECT_EQ(load.network(),
              (Lines{"var v: " DEFAULT_INT " = -", "template P()", "  location a: location",
                     "  init -", "  edge a -> a guard 1 sync - update 1"}));
    // Ignored labels still have to take their expressions, or these would be picked up by whatever
    // is parsed next.
    EXPECT_TRUE(load.builder.getExpressions().empty());
    EXPECT_EQ(load.errors(), Lines{});
}

// Constants, reference parameters and type names keep no range; variables
// declared through a type name and function results get the default range,
// so the checker accepts the model and every integer it reads is bounded.
TEST_F(TemplateBuilderTest, IntegersReadByTheModelAreBounded)
{
    Load load;
    // The model passes integers through each of these routes: a constant, array and plain
    // typedefs, a reference parameter, a constant parameter and two function results.
    load.parse("const int N = 3; typedef int A[2]; A arr; typedef int T; T t; "
               "int f(int &r) { r = r + 1; return r; } int g() { return N; } "
               "process P(int &p, const int c) { state s; init s; "
               "trans s -> s { guard g() < 2 && arr[0] == t && c > 0; "
               "assign p = f(p) + arr[1]; }; } int z; Q = P(z, N); system Q;",
               PART_SYSTEM_TEXT);
    // Building must be free of errors first, so that an error seen after the checker can only come
    // from the checker.
    ASSERT_EQ(load.errors(), Lines{});
    // The checker reports to the handler used for parsing, so the same errors() call shows its
    // findings.
    TypeChecker checker(&load.system, &load.handler);
    load.system.accept(checker);
    EXPECT_EQ(load.errors(), Lines{});

    const edge_t& edge = load.system.getTemplates().front().edges.front();
    // Ranges are computed for Q, the one process, because p and c have no arguments in the
    // template itself.
    const RangeChecker ranges(&load.system, load.system.getProcesses().front());
    // Index 0 of the assignment is its target p and index 1 the right-hand side. Both operands of
    // the sum lie within -32767 to 32767, so the sum lies within -65534 to 65534.
    const range_t sum = ranges.getRange(edge.assignment[1]); // f(p) + arr[1]
    EXPECT_EQ(sum.lower, -65534);
    EXPECT_EQ(sum.upper, 65534);
    // `&&` groups to the left: the first [0] is `g() < 2 && arr[0] == t`, the second `g() < 2`,
    // the third the call g().
    const range_t call = ranges.getRange(edge.guard[0][0][0]); // g() of g() < 2
    // g returns N, which is 3, yet the range is that of its declared int result and not 3 to 3.
    EXPECT_EQ(call.lower, -32767);
    EXPECT_EQ(call.upper, 32767);
}

} // namespace

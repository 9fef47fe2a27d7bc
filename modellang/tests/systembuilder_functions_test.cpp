/*
 * Checks how function bodies become statement trees, which scope each local lands in, and how the
 * builder recovers when a body is left open. The rows parse one text each and compare network and
 * errors. The other tests call callbacks directly or feed several texts into one Load, so the
 * state left by one text is the starting point of the next. There the order of calls is the
 * subject: a body still open must be closed before the next declaration, location or edge is
 * added.
 */
#include <gtest/gtest.h>

#include "modellang/systembuilder.h"
#include "parserfixture.h"
#include "systembuilder_fixture.h"

using namespace ORKA;
using namespace buildertest;

namespace {

// A row holds one text, which may define several functions; those share the global scope of that
// row's network.
class Functions : public ORKA::testing::ParserCaseTest<TextCase>
{ };

TEST_P(Functions, NetworkAndErrors)
{
    expectNetworkAndErrors(GetParam());
}

// The `local` lines list variables of nested blocks as well, while the brackets after `body`,
// `block` and `scope` list what that one scope declares: y is a local of f but stands in `block
// [y]`. An unknown name is reported and replaced by 0, so `int b = a` outside f gives b = 0.
// Refused constructs keep their statements: iterating over plain `int` is reported but still runs
// over the default range, a recursive call stays a call, and a duplicate function gets its own
// body. `bool` needs no range to be iterated.
INSTANTIATE_TEST_SUITE_P(
    Bodies, Functions,
    ::testing::Values(
        TextCase{"ScopesOfParametersAndBlocks",
                 PART_DECLARATIONS,
                 "int f(int a) { int x; { int y; y = a; } return x; } int b = a;",
                 {"function f: function(a: " DEFAULT_INT ") -> " DEFAULT_INT,
                  "  local x: " DEFAULT_INT " = -", "  local y: " DEFAULT_INT " = -",
                  "  body [a, x]", "    block [y]", "      expr y = a", "    return x",
                  "var b: " DEFAULT_INT " = 0"},
                 {"Unknown identifier: a @1.61-1.62"}},
        TextCase{"BlockVariableNotVisibleAfterTheBlock",
                 PART_DECLARATIONS,
                 "void f() { { int y; } y = 1; }",
                 {"function f: function() -> void", "  local y: " DEFAULT_INT " = -", "  body []",
                  "    block [y]", "    expr 0 = 1"},
                 {"Unknown identifier: y @1.23-1.24"}},
        TextCase{"DirectRecursionOnly",
                 PART_DECLARATIONS,
                 "int f() { return f(); } int g() { return f(); }",
                 {"function f: function() -> " DEFAULT_INT, "  body []", "    return f()",
                  "function g: function() -> " DEFAULT_INT, "  body []", "    return f()"},
                 {"recursion is not allowed @1.18-1.20"}},
        TextCase{"DuplicateFunctionGetsItsOwnBody",
                 PART_DECLARATIONS,
                 "void f() { } void f() { int z; z = 1; }",
                 {"function f: function() -> void", "  body []", "function f: function() -> void",
                  "  local z: " DEFAULT_INT " = -", "  body [z]", "    expr z = 1"},
                 {"Duplicate definition @1.19-1.22"}},
        TextCase{"Iterations",
                 PART_DECLARATIONS,
                 "void f() { for (i : int[0,4]) i; for (j : int) j; for (k : bool) { k; } i; }",
                 {"function f: function() -> void", "  local i: int[0,4] = -",
                  "  local j: " DEFAULT_INT " = -", "  local k: bool = -", "  body []",
                  "    iterate i: int[0,4] scope [i]", "      expr i",
                  "    iterate j: " DEFAULT_INT " scope [j]", "      expr j",
                  "    iterate k: bool scope [k]", "      block []", "        expr k",
                  "    expr 0"},
                 {"Iterator is limited to integer types with a specified range. @1.51-1.65",
                  "Unknown identifier: i @1.73-1.74"}},
        TextCase{"IterationOverVoidStillGetsItsBody",
                 PART_DECLARATIONS,
                 "void f() { for (v : void) return; }",
                 {"function f: function() -> void", "  body []", "    iterate ? scope []",
                  "      return"},
                 {"Cannot declare variable of this type @1.12-1.26",
                  "Iterator is limited to integer types with a specified range. @1.12-1.26"}},
        // The refused iterator's name is looked up outwards like any other.
        TextCase{"RefusedIteratorNamesTheOuterVariable",
                 PART_DECLARATIONS,
                 "int[0,3] v; void f() { for (v : void) v; }",
                 {"var v: int[0,3] = -", "function f: function() -> void", "  body []",
                  "    iterate v: int[0,3] scope []", "      expr v"},
                 {"Cannot declare variable of this type @1.24-1.38"}},
        TextCase{"ConditionalsAndLoops",
                 PART_DECLARATIONS,
                 "void f(int a) { if (a) a = 1; else a = 2; if (a) a = 3; "
                 "for (a = 0; a < 3; a++) a; while (a, a) a--; do a++; while (a < 5); ; return; }",
                 {"function f: function(a: " DEFAULT_INT ") -> void", "  body [a]", "    if a",
                  "      expr a = 1", "    else", "      expr a = 2", "    if a",
                  "      expr a = 3", "    for (a = 0; a < 3; a++)", "      expr a",
                  "    while a, a", "      expr a--", "    do-while a < 5", "      expr a++",
                  "    empty", "    return"},
                 {}},
        TextCase{"ClockInsideAFunction",
                 PART_DECLARATIONS,
                 "void f() { clock c; typedef int[0,2] T; T t; }",
                 {"function f: function() -> void", "  local c: clock = -",
                  "  local t: int[0,2] = -", "  body [c, T, t]"},
                 {"Clock declarations are not allowed inside functions @1.18-1.19"}}),
    caseName);

// For cases without a source syntax and for bodies that stay open from one text or callback to the
// next.
class FunctionBuilderTest : public ORKA::testing::ParserTest
{ };

// Switch, break and continue have no keywords: a reader reports them only
// through the callbacks.
TEST_F(FunctionBuilderTest, SwitchHoldsCaseAndDefaultInItsScope)
{
    Load load;
    // Declares a as a global, so that exprId below can resolve it.
    load.parse("int a;", PART_DECLARATIONS);
    SystemBuilder& b = load.builder;
    // The return type has to be on the type stack before declFuncBegin takes it.
    b.typeName(0, "void", 0);
    b.declFuncBegin("f", 0);
    // The switch takes its operand from the expression stack, so a is pushed before switchBegin;
    // the case value 1 is likewise pushed before caseBegin.
    b.exprId("a");
    b.switchBegin();
    b.exprNat(1);
    b.caseBegin();
    b.breakStatement();
    b.caseEnd();
    // The default branch has no value, so nothing is pushed for it.
    b.defaultBegin();
    b.continueStatement();
    b.defaultEnd();
    // Closing calls run from the inside out: branch, switch, then function.
    b.switchEnd();
    b.declFuncEnd();
    EXPECT_EQ(load.network(),
              (Lines{"var a: " DEFAULT_INT " = -", "function f: function() -> void", "  body []",
                     "    switch a (shared scope)", "      case 1 (shared scope)", "        break",
                     "      default (shared scope)", "        continue"}));
    EXPECT_EQ(load.errors(), Lines{});
    // An empty stack shows that the switch and the case each took their operand.
    EXPECT_TRUE(b.getExpressions().empty());
}

// A text that ends inside a function body leaves it open; the next text
// starts outside it.
TEST_F(FunctionBuilderTest, BodyLeftOpenByOneTextIsClosedForTheNext)
{
    Load load;
    // The text ends with the inner block and f both open, and parse returns -1 for the syntax
    // error; the clean text after it returns 0.
    EXPECT_EQ(load.parse("void f() { int x; { int z; z = 1; x = z;", PART_DECLARATIONS), -1);
    EXPECT_EQ(load.parse("int y; void g() { y = 1; }", PART_DECLARATIONS), 0);
    // The unfinished block is dropped with both of its statements, so f's body has x in scope and
    // no statements, though z is still listed as a local. y is a global and g a function beside f,
    // which shows that f was closed first.
    EXPECT_EQ(load.network(),
              (Lines{"function f: function() -> void", "  local x: " DEFAULT_INT " = -",
                     "  local z: " DEFAULT_INT " = -", "  body [x]", "var y: " DEFAULT_INT " = -",
                     "function g: function() -> void", "  body []", "    expr y = 1"}));
    // The end of the text is reported at its last character, column 40. The second text adds no
    // error.
    EXPECT_EQ(load.errors(), Lines{"syntax error, unexpected $end @1.40-1.41"});
}

// Within one text: the error in the block's declaration is recovered in
// the function's statement list, so the block's closing brace ends the
// function while the block is still open. The block goes, and the next
// declarations, typedefs too, are global again (the stray brace and ";" are a second error).
TEST_F(FunctionBuilderTest, BlockLeftOpenInsideOneText)
{
    Load load;
    load.parse("void f() { { int z = ; z = 2; } } ; int w; typedef int T; int h() { return w; }",
               PART_DECLARATIONS);
    // Neither z nor any statement of the block remains in f. h can return w because w was declared
    // globally, not inside the abandoned block.
    EXPECT_EQ(load.network(),
              (Lines{"function f: function() -> void", "  body []", "var w: " DEFAULT_INT " = -",
                     "typedef T: int", "function h: function() -> " DEFAULT_INT, "  body []",
                     "    return w"}));
    // The `;` at column 22 breaks the declaration of z, so z is unknown at column 24. The brace at
    // column 31 then ends the function, which makes the one at column 33 stray.
    EXPECT_EQ(load.errors(),
              (Lines{"syntax error, unexpected ';' @1.22-1.23", "Unknown identifier: z @1.24-1.25",
                     "syntax error, unexpected '}', expecting T_STRUCT or T_TYPENAME @1.33-1.34"}));
}

// The reader's own callbacks for a template also close a body that its
// declarations left open, so that locations and edges land in the template.
TEST_F(FunctionBuilderTest, TemplateCallbacksCloseAnOpenBody)
{
    Load load;
    load.parse("int g;", PART_DECLARATIONS);
    // Opens P with no parameters; what is parsed as local declarations next belongs to it.
    load.builder.procBegin("P", 0);
    load.parse("int v; void f() { v = 1;", PART_LOCAL_DECLARATIONS);
    // This is the first callback after the unfinished text, so it has to add the location to P and
    // not to the scope of f.
    load.builder.procState("a", false);
    load.builder.procStateInit("a");
    load.builder.procEdgeBegin("a", "a");
    // The guard is parsed between the begin and end of the edge, since a label applies to the edge
    // that is open at that moment.
    load.parse("v > 0", PART_GUARD);
    load.builder.procEdgeEnd("a", "a");
    load.builder.procEnd();
    load.parse("int after;", PART_DECLARATIONS);
    // The statement v = 1 was complete and stood directly in the body, so it is kept. v belongs to
    // P, while `after`, parsed once P was closed, is listed with the globals ahead of the
    // template.
    EXPECT_EQ(load.network(),
              (Lines{"var g: " DEFAULT_INT " = -", "var after: " DEFAULT_INT " = -", "template P()",
                     "  var v: " DEFAULT_INT " = -", "  function f: function() -> void",
                     "    body []", "      expr v = 1", "  location a: location", "  init a",
                     "  edge a -> a guard v > 0 sync - update 1"}));
}

} // namespace

/*
 * Parses short declaration texts into a network and compares the dumped network and the error
 * records with expected lines. A table row travels from its suite to one parameterised test, whose
 * helper gives it a fresh Load, so no declaration or error carries over between rows. Both lists
 * matter together: many refused declarations still leave an entry behind, and the rows record
 * which parts of it survive. The tests at the end inspect expression trees or call the builder's
 * callbacks themselves, where types and bounds wait on stacks and the order of the calls decides
 * which entry is taken.
 */
#include <gtest/gtest.h>

#include "modellang/systembuilder.h"
#include "modellang/typeexception.h"
#include "parserfixture.h"
#include "systembuilder_fixture.h"

using namespace ORKA;
using namespace buildertest;

namespace {

// The parameter is a whole row, so a new case needs a TextCase in one of the suites below and no
// new test body.
class Declarations : public ORKA::testing::ParserCaseTest<TextCase>
{ };

// The helper compares with EXPECT, not ASSERT, so a row whose network differs still reports its
// errors in the same run.
TEST_P(Declarations, NetworkAndErrors)
{
    expectNetworkAndErrors(GetParam());
}

// A reported declaration mostly stays in the network: `int[3] z` gets the default range,
// `bool[0,1] b` stays a plain bool, and a clock or channel keeps its refused initialiser. `void v`
// is the exception and adds nothing. A second `d` or `e` is added too, but without its value. A
// later before_update replaces the earlier one, so x = 3 remains. Error positions count columns
// from 1 and exclude the end: the nine characters of `bool[0,1]` give 1.1-1.10. Rows list errors
// in the order they are raised.
INSTANTIATE_TEST_SUITE_P(
    Types, Declarations,
    ::testing::Values(
        TextCase{"DefaultRangeOnlyForVariables",
                 PART_DECLARATIONS,
                 "int x; const int N = 5; int[0,10] y; int[3] z;",
                 {"var x: " DEFAULT_INT " = -", "var N: const int = 5 (constant)",
                  "var y: int[0,10] = -", "var z: " DEFAULT_INT " = -"},
                 {"Invalid number of arguments for this type. @1.38-1.44"}},
        TextCase{"MetaAndTypedefOfPlainInt",
                 PART_DECLARATIONS,
                 "meta int m; typedef int T; T[0,3] t; T u; meta int[1,2] n;",
                 {"var m: meta " DEFAULT_INT " = -", "typedef T: int", "var t: int[0,3] = -",
                  "var u: " DEFAULT_INT " = -", "var n: meta int[1,2] = -"},
                 {}},
        TextCase{"BoundsOnlyOnInt",
                 PART_DECLARATIONS,
                 "bool[0,1] b;",
                 {"var b: bool = -"},
                 {"Invalid number of arguments for this type. @1.1-1.10"}},
        TextCase{"ConstantWithRange",
                 PART_DECLARATIONS,
                 "const int[0,10] c = 3;",
                 {"var c: const int = 3 (constant)"},
                 {"Constant must not have a range specification @1.17-1.22"}},
        TextCase{
            "Prefixes",
            PART_DECLARATIONS,
            "urgent int i; const chan c; meta clock k; urgent broadcast chan ub; "
            "broadcast chan b; meta bool mb;",
            {"var i: " DEFAULT_INT " = -", "var c: chan = -", "var k: clock = -",
             "var ub: urgent broadcast chan = -", "var b: broadcast chan = -",
             "var mb: meta bool = -"},
            {"Invalid prefix @1.1-1.11", "Invalid prefix @1.15-1.25", "Invalid prefix @1.29-1.39"}},
        TextCase{"ArraySizesNestLastInnermost",
                 PART_DECLARATIONS,
                 "int a[2][3]; const int b[2] = {1, 2}; meta int m[2];",
                 {"var a: array(2, array(3, " DEFAULT_INT ")) = -",
                  "var b: const array(2, const int) = { 1, 2 } (constant)",
                  "var m: meta array(2, meta " DEFAULT_INT ") = -"},
                 {}},
        TextCase{"ClocksChannelsConstantsVoid",
                 PART_DECLARATIONS,
                 "clock x = 1; const bool b; chan c = 1; void v; bool ok;",
                 {"var x: clock = 1", "var b: const bool = - (constant)", "var c: chan = 1",
                  "var ok: bool = -"},
                 {"Clocks cannot have initialisers @1.7-1.12",
                  "Constants must have an initialiser @1.25-1.26",
                  "Channels cannot have initialisers @1.33-1.38",
                  "Cannot declare variable of this type @1.45-1.46"}},
        TextCase{"Duplicates",
                 PART_DECLARATIONS,
                 "int d = 1; int d = 2; const int e = 1; const int e = 2;",
                 {"var d: " DEFAULT_INT " = 1", "var d: " DEFAULT_INT " = -",
                  "var e: const int = 1 (constant)", "var e: const int = -"},
                 {"Duplicate definition of identifier d @1.16-1.21",
                  "Duplicate definition of identifier e @1.50-1.55"}},
        // Type names keep no range; a variable declared through one gets it.
        TextCase{"TypedefsKeepNoRangeTheirVariablesDo",
                 PART_DECLARATIONS,
                 "typedef int A[3]; A v; typedef struct { int f; } R; R r; typedef int B, C[2];",
                 {"typedef A: array(3, int)", "var v: array(3, " DEFAULT_INT ") = -",
                  "typedef R: struct{f: " DEFAULT_INT "}", "var r: struct{f: " DEFAULT_INT "} = -",
                  "typedef B: int", "typedef C: array(2, int)"},
                 {}},
        TextCase{"BeforeAndAfterUpdate",
                 PART_DECLARATIONS,
                 "int x; before_update { x = 1 } after_update { x = 2 } before_update { x = 3 }",
                 {"var x: " DEFAULT_INT " = -", "before x = 3", "after x = 2"},
                 {}}),
    caseName);

// Fields keep their order, and one of a refused type stays in the record, so later fields and
// declarations are unaffected: after `clock k` both `a` and the variable `after` still appear. The
// error points at the field's name and array part, not at its type: `a[2]` in the constant row
// covers 1.20-1.24. A `meta` before a field leaves no trace in the record's type, and a refused
// constant array field is listed as plain `const int`.
INSTANTIATE_TEST_SUITE_P(
    Records, Declarations,
    ::testing::Values(TextCase{"FieldsInOrderWithDefaultRange",
                               PART_DECLARATIONS,
                               "struct { int a; bool b[2]; meta int c, d; } s;",
                               {"var s: struct{a: " DEFAULT_INT
                                "; b: array(2, bool); c: " DEFAULT_INT "; d: " DEFAULT_INT "} = -"},
                               {}},
                      TextCase{"ClockFieldIsRefusedButKept",
                               PART_DECLARATIONS,
                               "struct { clock k; int a; } s; int after;",
                               {"var s: struct{k: clock; a: " DEFAULT_INT "} = -",
                                "var after: " DEFAULT_INT " = -"},
                               {"Invalid type in structure @1.16-1.17"}},
                      TextCase{"ConstantFieldIsRefusedButKept",
                               PART_DECLARATIONS,
                               "struct { const int a[2]; int b; } s;",
                               {"var s: struct{a: const int; b: " DEFAULT_INT "} = -"},
                               {"Constant fields not allowed in struct @1.20-1.24"}},
                      TextCase{"NestedRecords",
                               PART_DECLARATIONS,
                               "struct { struct { bool x; } in; int[0,1] n; } s;",
                               {"var s: struct{in: struct{x: bool}; n: int[0,1]} = -"},
                               {}}),
    caseName);

// Arrays become reference parameters with or without `&`, also when the array type comes from a
// typedef, as with `A g`. Integers behind a reference and constants carry no range, while a plain
// `int a` and an int result get the default one. Refused value parameters of type chan or clock
// stay in the signature and in the body's frame, so the body can still name them. A later
// parameter's error starts right after the comma: `clock k` begins at column 16, yet its error
// covers 1.15-1.23.
INSTANTIATE_TEST_SUITE_P(
    Parameters, Declarations,
    ::testing::Values(
        TextCase{"DefaultRangeOnlyForValueParameters",
                 PART_DECLARATIONS,
                 "typedef int A[2]; "
                 "void f(int a, int &b, const int c, int d[2], int &e[2], chan &ch, A g) {}",
                 {"typedef A: array(2, int)",
                  "function f: function(a: " DEFAULT_INT "; b: ref int; c: const int; "
                  "d: ref array(2, int); e: ref array(2, int); ch: ref chan; "
                  "g: ref array(2, int)) -> void",
                  "  body [a, b, c, d, e, ch, g]"},
                 {"declaration of array of references @1.63-1.73"}},
        TextCase{"ValueParametersOfChannelsAndClocks",
                 PART_DECLARATIONS,
                 "void f(chan c, clock k, chan &ok, urgent chan u[2]) {}",
                 {"function f: function(c: chan; k: clock; ok: ref chan; "
                  "u: ref array(2, urgent chan)) -> void",
                  "  body [c, k, ok, u]"},
                 {"Value parameters of this type are not allowed @1.8-1.14",
                  "Value parameters of this type are not allowed @1.15-1.23"}},
        TextCase{"ReturnTypeGetsTheDefaultRange",
                 PART_DECLARATIONS,
                 "int f() { return 1; }",
                 {"function f: function() -> " DEFAULT_INT, "  body []", "    return 1"},
                 {}}),
    caseName);

// Texts whose syntax errors leave callbacks without their operands.
INSTANTIATE_TEST_SUITE_P(
    SyntaxErrors, Declarations,
    ::testing::Values(TextCase{"TypedefOfAnUndeclaredName",
                               PART_DECLARATIONS,
                               "typedef Undeclared T; int x;",
                               {"var x: " DEFAULT_INT " = -"},
                               {"syntax error, unexpected T_ID @1.9-1.19"}},
                      TextCase{"EmptyTypedef",
                               PART_DECLARATIONS,
                               "typedef ; int x;",
                               {"var x: " DEFAULT_INT " = -"},
                               {"syntax error, unexpected ';' @1.9-1.10"}},
                      TextCase{"LostCallArgumentInAnInitialiser",
                               PART_DECLARATIONS,
                               "bool f(int a, int b) { return a; } bool x = f(1,);",
                               {"function f: function(a: " DEFAULT_INT "; b: " DEFAULT_INT
                                ") -> bool",
                                "  body [a, b]", "    return a", "var x: bool = f(1)"},
                               {"syntax error, unexpected ')' @1.49-1.50",
                                "one more argument expression expected @1.49-1.50"}}),
    caseName);

// For checks that a TextCase row cannot hold: expression trees, thrown exceptions and callbacks
// called without any text.
class SystemBuilderTest : public ORKA::testing::ParserTest
{ };

// An initialiser list is typed as a struct with one field per element, labelled by the name before
// the colon or by an empty label. `{ 1, y: 2 }` thus becomes struct{: int; y: int}.
TEST_F(SystemBuilderTest, InitialiserListIsARecordOfItsElements)
{
    Load load;
    load.parse("int p[2] = { 1, y: 2 }; int m[2][1] = { { 3 }, { 4 } };", PART_DECLARATIONS);
    // ASSERT stops the test here, since the checks below index into what the parse built.
    ASSERT_EQ(load.errors(), Lines{});
    const std::deque<variable_t>& variables = load.system.getGlobals().variables;
    // The reference clock takes index 0, so p is variables[1] and m is variables[2]. The network
    // dump leaves that clock out, which is why no row mentions it.
    ASSERT_EQ(variables.size(), 3u); // with the reference clock
    const expression_t list = variables[1].initialiser;
    ASSERT_EQ(list.getKind(), Constants::LIST);
    // The tree shows plain constants without the label y; the label lives in the list's type
    // alone.
    EXPECT_EQ(dump::tree(list), "LIST(CONST 1, CONST 2)");
    EXPECT_EQ(dump::type(list.getType()), "struct{: int; y: int}");
    // The elements get their own types back from the annotation.
    EXPECT_EQ(list[0].getType(), type_t::INT);
    EXPECT_EQ(list[1].getType(), type_t::INT);
    // Every brace level gives one struct: the outer list of m has two unlabelled fields, and each
    // is itself a struct of one unlabelled int.
    const expression_t nested = variables[2].initialiser;
    EXPECT_EQ(dump::type(nested.getType()), "struct{: struct{: int}; : struct{: int}}");
    EXPECT_EQ(dump::type(nested[1].getType()), "struct{: int}");
}

// typeName throws for a variable's name but first leaves a void type, so the declaration calls
// that follow still find an entry to take and stay balanced.
TEST_F(SystemBuilderTest, NameThatIsNoTypeLeavesAVoidEntryAndTheBounds)
{
    Load load;
    load.parse("int x;", PART_DECLARATIONS);
    // These are the bounds 0 and 5 of a range; the 2 passed to typeName says that two expressions
    // wait for it.
    load.builder.exprNat(0);
    load.builder.exprNat(5);
    try {
        load.builder.typeName(0, "x", 2);
        // Reached if nothing was thrown; FAIL ends the test, so the stack checks below do not run
        // on a different state.
        FAIL() << "typeName accepted a variable";
    } catch (const TypeException& e) {
        EXPECT_STREQ(e.what(), "Identifier is undeclared or not a type name");
    }
    // The throwing call took neither bound, so both are left to whoever catches the exception.
    EXPECT_EQ(load.builder.getExpressions().size(), 2u);
    load.builder.declVar("y", 0, false); // of the void entry
    load.builder.declVarEnd();
    // Direct calls carry no position of their own, so the error gets the span of the text parsed
    // last: `int x;` is six characters, 1.1-1.7.
    EXPECT_EQ(load.errors(), Lines{"Cannot declare variable of this type @1.1-1.7"});
    EXPECT_EQ(load.network(), Lines{"var x: " DEFAULT_INT " = -"});
}

// Every callback that takes a type entry stays safe on an empty type stack.
TEST_F(SystemBuilderTest, EmptyTypeStack)
{
    Load load;
    // No text is parsed in this test, so the handler that parseQOL would receive as an argument
    // has to be attached by hand.
    load.builder.setErrorHandler(&load.handler);
    // First come the closing calls with no type entry open; they must neither throw nor report.
    load.builder.declTypeDefEnd();
    load.builder.declVarEnd();
    load.builder.structFieldEnd();
    load.builder.declParameterEnd();
    // With no type to take, this is treated like a variable of type void: it raises the one error
    // expected below and adds nothing. The typedef after it is accepted and becomes void.
    load.builder.declVar("v", 0, false);
    load.builder.declTypeDef("T", 0);
    // The field is recorded although the call throws, which is why f appears in the struct built
    // next.
    EXPECT_THROW(load.builder.structField("f", 0), TypeException);
    load.builder.structFieldEnd();
    // Five fields are asked for while one is waiting; the struct is built from that one, giving
    // struct{f: void}.
    load.builder.typeStruct(0, 5);
    load.builder.declVar("s", 0, false);
    load.builder.declVarEnd();
    // Without a return type on the stack the function returns void, and it still gets a body that
    // declFuncEnd can close.
    load.builder.declFuncBegin("g", 0);
    load.builder.declFuncEnd();
    // The positions are -1 because no text has set any.
    EXPECT_EQ(load.errors(), Lines{"Cannot declare variable of this type @-1.-1--1.-1"});
    EXPECT_EQ(load.network(),
              (Lines{"typedef T: void", "var s: struct{f: void} = -",
                     "function g: function() -> void", "  body []"}));
}

} // namespace

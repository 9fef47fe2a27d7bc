/*
 * Checks what the parser reports about broken texts: the messages with their places, the result,
 * and the builder callbacks that still run once it has recovered. A table of texts goes through
 * one helper that picks the entry point, and each outcome is compared as a whole. Further tests
 * cover how recovery messages find their place within one parse and after an earlier one, how they
 * are ordered with refused callbacks, how deep the parser stack goes, and that a parse starts
 * without remains of the last.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modellang/parser.h"
#include "parserfixture.h"
#include "tracebuilder.h"

using namespace ORKA;
using ORKA::testing::Parsed;
using ORKA::testing::parse;
using ORKA::testing::parseProperties;
using ORKA::testing::parseWith;
using ORKA::testing::TraceBuilder;

namespace {

using Lines = std::vector<std::string>;

struct ErrorCase
{
    const char* name;
    // An int rather than a qol_part_t, so that a case can also hold PROPERTIES or the bare 13 of
    // ModeWithoutStartToken.
    int part; // a qol_part_t, PROPERTIES for parseProperty
    // Has no effect for PROPERTIES, since run passes it to parse alone.
    bool newSyntax;
    const char* text;
    // -1 when the parse was given up. A text it got through gives 0 or, for parameters, a count:
    // "int a, int &" gives 2 although declParameter ran just once.
    int result;
    // Lines and columns count from 1, and the last column is one past the end: in "int a[];" the
    // closing bracket in column 7 is @1.7-1.8.
    Lines errors; // "message @fl.fc-ll.lc"
    // Callbacks in the order they ran, with the span of text where one is recorded. Equal first
    // and last columns mark an empty span, as for a placeholder that stands for no text.
    Lines trace;
};

// Has to be tested for in run before the number is cast to a qol_part_t.
constexpr int PROPERTIES = -1;

// GoogleTest finds this function by argument-dependent lookup and uses it to print a failing case
// by name, so it has to stay in the namespace of ErrorCase. Without it the case would be printed
// as raw bytes.
void PrintTo(const ErrorCase& c, std::ostream* out)
{
    *out << c.name;
}

Parsed run(const ErrorCase& c)
{
    return c.part == PROPERTIES ? parseProperties(c.text)
                                : parse(c.text, static_cast<qol_part_t>(c.part), c.newSyntax);
}

// TEST_P and the instantiation below are tied together by this class name, so all three have to
// change together.
class SyntaxErrors : public ORKA::testing::ParserCaseTest<ErrorCase>
{ };
using SyntaxErrorSequences = ORKA::testing::ParserTest;

TEST_P(SyntaxErrors, MessagesPositionsAndResult)
{
    const ErrorCase& c = GetParam();
    Parsed parsed = run(c);
    // Three separate EXPECTs, so a case with a wrong message still shows whether its result and
    // callbacks are right.
    EXPECT_EQ(parsed.errors, c.errors);
    EXPECT_EQ(parsed.result, c.result);
    EXPECT_EQ(parsed.trace, c.trace);
}

// Where the parser cannot recover, the result is -1 and the trace holds just the callbacks that
// ran before. Where it can, a placeholder may stand in for the lost part so that later callbacks
// find their operands: "int a[];" gets exprNat(1) as its array size, and "(,)" yields exprFalse.
// In "f(1,)" the lost argument still counts, so exprCallEnd gets 2. The function at the end
// supplies the test names, which GoogleTest needs to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Parser, SyntaxErrors,
    ::testing::Values(
        ErrorCase{
            "LostArraySizeBecomesOne",
            PART_DECLARATIONS,
            true,
            "int a[];",
            0,
            {"syntax error, unexpected ']' @1.7-1.8", "constant expression expected @1.7-1.8"},
            {"typeName(0, int, 0) @1.1-1.4", "exprNat(1) @1.7-1.7", "declVar(a, 1, false) @1.5-1.8",
             "declVarEnd() @1.1-1.9"}},
        ErrorCase{
            "PrefixOrderIsFixed",
            PART_DECLARATIONS,
            true,
            "broadcast urgent chan c;",
            0,
            {"syntax error, unexpected T_URGENT, expecting T_STRUCT or T_TYPENAME @1.11-1.17"},
            {}},
        ErrorCase{"SystemWithoutProcesses",
                  PART_SYSTEM,
                  true,
                  "system ;",
                  0,
                  {"syntax error, unexpected ';', expecting T_ID @1.8-1.9",
                   "process identifiers expected @1.8-1.9"},
                  {}},
        ErrorCase{"EmptySystemText",
                  PART_SYSTEM,
                  true,
                  "",
                  0,
                  {"syntax error, unexpected $end, expecting T_CHAN_PRIORITY or T_PROC_PRIORITY "
                   "or T_SYSTEM @1.1-1.1",
                   "'system' expected @1.1-1.1"},
                  {}},
        ErrorCase{"EmptyModelText",
                  PART_SYSTEM_TEXT,
                  true,
                  "",
                  -1,
                  {"syntax error, unexpected $end @1.1-1.1"},
                  {}},
        ErrorCase{"EmptyExpressionText",
                  PART_EXPRESSION,
                  true,
                  "",
                  -1,
                  {"syntax error, unexpected $end @1.1-1.1"},
                  {}},
        ErrorCase{"GuardEndingInAnOperator",
                  PART_GUARD,
                  true,
                  "x <",
                  -1,
                  {"syntax error, unexpected $end @1.3-1.4"},
                  {"exprId(x) @1.1-1.2"}},
        ErrorCase{"EndOfInputKeepsTheLineBreaksLocation",
                  PART_GUARD,
                  true,
                  "x <\n",
                  -1,
                  {"syntax error, unexpected $end @1.4-2.1"},
                  {"exprId(x) @1.1-1.2"}},
        ErrorCase{"LostParenthesisedExpression",
                  PART_EXPRESSION,
                  true,
                  "(,)",
                  0,
                  {"syntax error, unexpected ',' @1.2-1.3", "expression expected @1.2-1.3"},
                  {"exprFalse() @1.1-1.4"}},
        ErrorCase{"LostSubscriptKeepsBothOperands",
                  PART_EXPRESSION,
                  true,
                  "a[] + 1",
                  0,
                  {"syntax error, unexpected ']' @1.3-1.4", "expression expected @1.3-1.4"},
                  {"exprId(a) @1.1-1.2", "exprFalse() @1.1-1.4", "exprNat(1) @1.7-1.8",
                   "exprBinary(PLUS) @1.1-1.8"}},
        ErrorCase{"ParameterWithoutName",
                  PART_PARAMETERS,
                  true,
                  "int a, int &",
                  2,
                  {"syntax error, unexpected $end, expecting T_ID @1.12-1.13",
                   "parameter identifier expected @1.12-1.13"},
                  {"typeName(0, int, 0) @1.1-1.4", "declParameter(a, false, 0) @1.1-1.6",
                   "declParameterEnd() @1.1-1.6", "typeName(0, int, 0) @1.8-1.11"}},
        ErrorCase{"QuantifiedLeadsTo",
                  PROPERTIES,
                  true,
                  "A[] p --> q",
                  -1,
                  {"syntax error, unexpected T_LEADSTO, expecting $end @1.7-1.10"},
                  {"exprId(p) @1.5-1.6", "property(AG, 1)"}},
        ErrorCase{
            "EarlierPropertiesStayReported",
            PROPERTIES,
            true,
            "E<> a\nA[] p --> q",
            -1,
            {"syntax error, unexpected T_LEADSTO, expecting $end @2.7-2.10"},
            {"exprId(a) @1.5-1.6", "property(EF, 1)", "exprId(p) @2.5-2.6", "property(AG, 2)"}},
        ErrorCase{"PropertyEndingInAnOperator",
                  PROPERTIES,
                  true,
                  "E<> x +",
                  -1,
                  {"syntax error, unexpected $end @1.7-1.8"},
                  {"exprId(x) @1.5-1.6"}},
        ErrorCase{"QuantifierWithABlankIsAName",
                  PROPERTIES,
                  true,
                  "A [] p",
                  -1,
                  {"syntax error, unexpected ']' @1.4-1.5", "expression expected @1.4-1.5"},
                  {"exprId(A) @1.1-1.2", "exprFalse() @1.1-1.5"}},
        ErrorCase{"TwoPropertiesOnOneLine",
                  PROPERTIES,
                  true,
                  "E<> a E<> b",
                  -1,
                  {"syntax error, unexpected T_EF, expecting $end @1.7-1.10"},
                  {"exprId(a) @1.5-1.6", "property(EF, 1)"}},
        ErrorCase{"OldComparisonInNewSyntax",
                  PART_EXPRESSION,
                  true,
                  "x =< y",
                  -1,
                  {"Unknown symbol @1.3-1.5",
                   "syntax error, unexpected T_ERROR, expecting $end @1.3-1.5"},
                  {"exprId(x) @1.1-1.2"}},
        ErrorCase{"LostCallArgument",
                  PART_EXPRESSION,
                  true,
                  "f(1,)",
                  0,
                  {"syntax error, unexpected ')' @1.5-1.6",
                   "one more argument expression expected @1.5-1.6"},
                  {"exprCallBegin(f) @1.1-1.3", "exprNat(1) @1.3-1.4", "exprArg(0) @1.3-1.4",
                   "exprArg(1) @1.5-1.5", "exprCallEnd(2) @1.1-1.6"}},
        ErrorCase{"LostCallArgumentInAnInitialiser",
                  PART_DECLARATIONS,
                  true,
                  "int x = f(1,);",
                  0,
                  {"syntax error, unexpected ')' @1.13-1.14",
                   "one more argument expression expected @1.13-1.14"},
                  {"typeName(0, int, 0) @1.1-1.4", "exprCallBegin(f) @1.9-1.11",
                   "exprNat(1) @1.11-1.12", "exprArg(0) @1.11-1.12", "exprArg(1) @1.13-1.13",
                   "exprCallEnd(2) @1.9-1.14", "declVar(x, 0, true) @1.5-1.14",
                   "declVarEnd() @1.1-1.15"}},
        // The popped "+" is the span of the lost argument.
        ErrorCase{"LostCallArgumentInAProperty",
                  PROPERTIES,
                  true,
                  "E<> f(1, +)",
                  0,
                  {"syntax error, unexpected ')' @1.11-1.12",
                   "one more argument expression expected @1.11-1.12"},
                  {"exprCallBegin(f) @1.5-1.7", "exprNat(1) @1.7-1.8", "exprArg(0) @1.7-1.8",
                   "exprArg(1) @1.10-1.11", "exprCallEnd(2) @1.5-1.12", "property(EF, 1)"}},
        ErrorCase{"TypedefOfAnUndeclaredType",
                  PART_DECLARATIONS,
                  true,
                  "typedef Undeclared T;",
                  0,
                  {"syntax error, unexpected T_ID @1.9-1.19"},
                  {"declTypeDefEnd() @1.1-1.22"}},
        ErrorCase{"TypedefWithoutType",
                  PART_DECLARATIONS,
                  true,
                  "typedef ;",
                  0,
                  {"syntax error, unexpected ';' @1.9-1.10"},
                  {"declTypeDefEnd() @1.1-1.10"}},
        ErrorCase{
            "BrokenArgumentListOfAnInstantiation",
            PART_INSTANTIATION,
            true,
            "P = T(1;",
            0,
            {"syntax error, unexpected ';', expecting ')' or ',' @1.8-1.9",
             "')' expected @1.8-1.9"},
            {"instantiationBegin(P, T) @1.1-1.6", "exprNat(1) @1.7-1.8", "exprArg(0) @1.7-1.8"}},
        ErrorCase{"InstantiationWithoutAssignment",
                  PART_INSTANTIATION,
                  true,
                  "P T();",
                  0,
                  {"syntax error, unexpected T_ID, expecting T_ASSIGNMENT @1.3-1.4",
                   "'=' expected @1.3-1.4"},
                  {}},
        ErrorCase{"MissingCommaBetweenLocations",
                  PART_SYSTEM_TEXT,
                  true,
                  "process P() { state a b; init a; } system P;",
                  0,
                  {"syntax error, unexpected T_ID, expecting ';' or ',' @1.23-1.24",
                   "';' expected @1.23-1.24"},
                  {"procBegin(P, 0) @1.1-1.14", "procState(a, false) @1.21-1.22",
                   "procStateInit(a) @1.26-1.33", "procEnd() @1.14-1.35", "process(P) @1.43-1.44",
                   "done() @1.1-1.45"}},
        // No syntax error precedes this message: it goes where the parse stands.
        ErrorCase{"ProcessWithoutParameterList",
                  PART_SYSTEM_TEXT,
                  true,
                  "process P { state a; init a; } system P;",
                  0,
                  {"'(' expected @1.11-1.12"},
                  {"procBegin(P, 0) @1.1-1.12", "procState(a, false) @1.19-1.20",
                   "procStateInit(a) @1.22-1.29", "procEnd() @1.12-1.29", "process(P) @1.39-1.40",
                   "done() @1.1-1.41"}},
        ErrorCase{"StatementResynchronisesAtSemicolon",
                  PART_DECLARATIONS,
                  true,
                  "void f() { x = ; y; }",
                  0,
                  {"syntax error, unexpected ';' @1.16-1.17"},
                  {"typeName(0, void, 0) @1.1-1.5", "declFuncBegin(f, 0) @1.6-1.9",
                   "exprId(x) @1.12-1.13", "exprId(y) @1.18-1.19", "exprStatement() @1.18-1.20",
                   "declFuncEnd() @1.1-1.22"}},
        ErrorCase{"UnclosedCommentEndsTheText",
                  PART_DECLARATIONS,
                  true,
                  "int x; /* y",
                  0,
                  {"Unclosed comment. @1.11-1.12"},
                  {"typeName(0, int, 0) @1.1-1.4", "declVar(x, 0, false) @1.5-1.6",
                   "declVarEnd() @1.1-1.7"}},
        ErrorCase{"ModeWithoutStartToken",
                  13,
                  true,
                  "x",
                  -1,
                  {"syntax error, unexpected T_ID @1.1-1.2"},
                  {}},
        ErrorCase{"OldParameterListEndingInSemicolon",
                  PART_PARAMETERS,
                  false,
                  "int x;",
                  1,
                  {"one more parameter declaration expected @1.6-1.7"},
                  {"typeName(0, int, 0) @1.1-1.4", "declParameter(x, true, 0) @1.1-1.6",
                   "declParameterEnd() @1.1-1.6"}}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

TEST_F(SyntaxErrorSequences, RecoveryMessageWithoutErrorIsNotPlacedByAnEarlierText)
{
    // The first text leaves its error on line 3; the second text records a
    // recovery message without any syntax error of its own.
    Parsed first = parse("x\n+\n)", PART_EXPRESSION);
    // ASSERT rather than EXPECT, because errors[0] is read next.
    ASSERT_EQ(first.errors.size(), 1u);
    EXPECT_EQ(first.errors[0], "syntax error, unexpected ')' @3.1-3.2");
    // The false selects the old syntax, where a list ending in a semicolon is parsed to its end
    // with this one message.
    Parsed second = parse("int x;", PART_PARAMETERS, false);
    EXPECT_EQ(second.errors, Lines{"one more parameter declaration expected @1.6-1.7"});
}

TEST_F(SyntaxErrorSequences, RecoveryMessagesFollowTheLastErrorOfTheParse)
{
    // The "'(' expected" of the second process goes where the last record of
    // the parse left its place: the lookahead after the first recovery.
    Parsed parsed = parse("process P() { state a b; init a; }\nprocess Q { state c; init c; }\n"
                          "system P;",
                          PART_SYSTEM_TEXT);
    // The parentheses around Lines keep the commas inside its braces from splitting the arguments
    // of the macro.
    EXPECT_EQ(parsed.errors,
              (Lines{"syntax error, unexpected T_ID, expecting ';' or ',' @1.23-1.24",
                     "';' expected @1.23-1.24", "'(' expected @1.24-1.25"}));
}

// A refused callback's record shows where it stands among the recovery
// messages: a lost array size is replaced before its message, every other
// placeholder or closing callback comes after it.
TEST_F(SyntaxErrorSequences, RecoveryMessageAndCallbackOfOneProductionKeepTheirOrder)
{
    struct Case
    {
        const char* text;
        qol_part_t part;
        bool newSyntax;
        // Name of the callback that the builder turns down; each refusal is listed among the
        // errors as the name followed by "refused".
        const char* refused;
        // Messages and refusals share one list, so comparing it checks their relative order too.
        Lines errors;
    };
    // In "f(1,)" exprArg is refused twice, once for the good argument before the syntax error and
    // once for the lost one after it. So the builder refuses each call of that name, not just the
    // first, and a refusal does not end the parse. The lone "+" shows the end of input reported at
    // 1.1-1.2, the place of the last token read, because no line break or other text follows it.
    const Case cases[] = {
        {"int a[];",
         PART_DECLARATIONS,
         true,
         "exprNat",
         {"syntax error, unexpected ']' @1.7-1.8", "exprNat refused @1.7-1.7",
          "constant expression expected @1.7-1.8"}},
        {"struct { + } s;",
         PART_DECLARATIONS,
         true,
         "typeStruct",
         {"syntax error, unexpected T_PLUS @1.10-1.11", "member declarations expected @1.10-1.11",
          "typeStruct refused @1.1-1.13"}},
        {"(,)",
         PART_EXPRESSION,
         true,
         "exprFalse",
         {"syntax error, unexpected ',' @1.2-1.3", "expression expected @1.2-1.3",
          "exprFalse refused @1.1-1.4"}},
        {"f(1,)",
         PART_EXPRESSION,
         true,
         "exprArg",
         {"exprArg refused @1.3-1.4", "syntax error, unexpected ')' @1.5-1.6",
          "one more argument expression expected @1.5-1.6", "exprArg refused @1.5-1.5"}},
        {"c x",
         PART_SYNC,
         true,
         "procSync",
         {"syntax error, unexpected T_ID @1.3-1.4", "'!' or '?' expected @1.3-1.4",
          "procSync refused @1.1-1.2"}},
        {"+",
         PART_INVARIANT,
         false,
         "exprTrue",
         {"syntax error, unexpected $end @1.1-1.2", "invariant expression expected @1.1-1.2",
          "exprTrue refused @1.1-1.2"}},
        {"process P { state a; init a; } system P;",
         PART_SYSTEM_TEXT,
         true,
         "procBegin",
         {"'(' expected @1.11-1.12", "procBegin refused @1.1-1.12"}},
    };
    for (const Case& c : cases) {
        // A new builder for each case, so nothing recorded for one text can show up in the next;
        // throwAt has to be set before the parse starts.
        TraceBuilder builder;
        builder.throwAt = c.refused;
        Parsed parsed = parseWith(builder, c.text, c.part, c.newSyntax);
        // The names of these cases are their texts, printed when a comparison fails.
        EXPECT_EQ(parsed.errors, c.errors) << c.text;
    }
}

// Puts x inside depth pairs of parentheses: nested(2) is "((x))". The x stands in column depth +
// 1.
std::string nested(int depth)
{
    return std::string(depth, '(') + "x" + std::string(depth, ')');
}

// Nests sums to the right: nestedSums(2) is "a + (a + (a))". Each level adds five characters
// before the innermost a and one closing parenthesis after it. While open, a level keeps three
// entries on the parser stack, the left operand, the + and the parenthesis, where a level of
// nested keeps one.
std::string nestedSums(int levels)
{
    std::string text;
    for (int i = 0; i < levels; ++i)
        text += "a + (";
    return text + "a" + std::string(levels, ')');
}

// Pins the limit from both sides with two shapes of text that fill the stack at different rates,
// one entry per level and three. Both have to fail at the same height, when the 200th entry is
// due, and pass one level below it.
TEST_F(SyntaxErrorSequences, ParserStackHoldsTwoHundredEntries)
{
    // The string that nested returns lives until the end of this statement, so the pointer from
    // c_str stays valid for the whole call.
    Parsed deepest = parse(nested(195).c_str(), PART_EXPRESSION);
    EXPECT_EQ(deepest.result, 0);
    EXPECT_TRUE(deepest.errors.empty());
    // Parentheses run no callback of their own, so x is the one entry; it stands after 195 of
    // them, in column 196.
    EXPECT_EQ(deepest.trace, Lines{"exprId(x) @1.196-1.197"});

    Parsed tooDeep = parse(nested(196).c_str(), PART_EXPRESSION);
    EXPECT_EQ(tooDeep.result, -1);
    // The opening parentheses fill columns 1 to 196 and x is in column 197, all of which still
    // fit. The first closing parenthesis, in column 198, is the entry too many.
    EXPECT_EQ(tooDeep.errors, Lines{"parser stack overflow @1.198-1.199"});

    // 65 levels at three entries each make 195, as many as the 195 single parentheses above, so
    // this is the deepest sum that still fits.
    Parsed sums = parse(nestedSums(65).c_str(), PART_EXPRESSION);
    EXPECT_EQ(sums.result, 0);
    EXPECT_TRUE(sums.errors.empty());
    // The outermost sum is completed last and spans the whole text: 65 * 5 + 1 + 65 = 391
    // characters, so the column after its end is 392.
    EXPECT_EQ(sums.trace.back(), "exprBinary(PLUS) @1.1-1.392");

    // The 66th "(" would be the 200th entry.
    Parsed tooManySums = parse(nestedSums(66).c_str(), PART_EXPRESSION);
    // Overflow gives up the parse with -1 like an error without recovery, but with a message of
    // its own.
    EXPECT_EQ(tooManySums.result, -1);
    // With five characters per level, the 66th opening parenthesis stands in column 66 * 5 = 330.
    // The 66 levels take 198 entries, which with the two beneath them makes 200.
    EXPECT_EQ(tooManySums.errors, Lines{"parser stack overflow @1.330-1.331"});

    // A parse after the overflow starts with an empty stack.
    EXPECT_EQ(parse(nested(195).c_str(), PART_EXPRESSION).result, 0);
}

TEST_F(SyntaxErrorSequences, NextParseStartsClean)
{
    // The text ends inside the parenthesis, so this parse is given up with unfinished input on its
    // stack.
    Parsed abandoned = parse("(", PART_GUARD);
    EXPECT_EQ(abandoned.result, -1);
    // Not under recovery: the first error of the next text is reported, at
    // a location counted from line 1.
    Parsed next = parse(")", PART_EXPRESSION);
    EXPECT_EQ(next.errors, Lines{"syntax error, unexpected ')' @1.1-1.2"});
    // A lone closing parenthesis is not recovered from, unlike the "(,)" of the table, which ends
    // with result 0.
    EXPECT_EQ(next.result, -1);
}

} // namespace

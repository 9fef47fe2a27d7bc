// What an expression denotes, may denote, reads and writes, over the
// variables of a checked snippet.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "verifier/model/code/ExpressionAnalyser.h"
#include "verifier/model/code/Variable.h"
#include "verifier/model/tests/snippet.h"

namespace {

using Names = std::vector<std::string>;

const char* const declarations = "const int two = 2;\n"
                                 "int a[4];\n"
                                 "int[0,3] i;\n"
                                 "int[-1,10] j;\n"
                                 "int x, y;\n"
                                 "bool c;\n"
                                 "struct { int f; int g; } r, s;\n"
                                 "int f() { return 1; }\n";

struct Row
{
    const char* text;
    const char* guaranteed; // "" for none
    Names possible;
    Names reads;
    Names writes;
};

const Row rows[] = {
    // An index of one value selects one element.
    {"a[two]", "a[2]", {"a[2]"}, {}, {}},
    {"a[i]", "", {"a[0]", "a[1]", "a[2]", "a[3]"}, {"i"}, {}},
    // Clipped to the elements there are.
    {"a[j]", "", {"a[0]", "a[1]", "a[2]", "a[3]"}, {"j"}, {}},
    // No range for the result of f: any element, and none for certain.
    {"a[f()]", "", {"a[0]", "a[1]", "a[2]", "a[3]"}, {}, {}},
    // The element an index selects is read where it is an operand.
    {"a[i] + 0", "", {}, {"a[0]", "a[1]", "a[2]", "a[3]", "i"}, {}},
    {"x = y + 1", "x", {"x"}, {"y"}, {"x"}},
    // The right operand may not run; its value (x) is an operand.
    {"c && (x = 1)", "", {}, {"c", "x"}, {}},
    {"(c ? x : x) = 1", "x", {"x"}, {"c"}, {"x"}},
    {"(c ? x : y) = 1", "", {"x", "y"}, {"c"}, {}},
    {"c ? (x = 1) : (x = 2)", "x", {"x"}, {"c"}, {"x"}},
    {"c ? (x = 1) : (y = 2)", "", {"x", "y"}, {"c"}, {}},
    {"r = s", "r", {"r"}, {"s", "s.f", "s.g"}, {"r", "r.f", "r.g"}},
    {"x++", "", {}, {"x"}, {"x"}},
    {"++x", "x", {"x"}, {"x"}, {"x"}},
    {"r.f + 1", "", {}, {"r.f"}, {}},
    {"r.g", "r.g", {"r.g"}, {}, {}},
    {"-x < two", "", {}, {"x"}, {}},
};

class ExpressionAnalyserTable : public ::testing::TestWithParam<Row>
{ };

TEST_P(ExpressionAnalyserTable, DenotesReadsAndWrites)
{
    const Row& row = GetParam();
    Snippet snippet(declarations);
    const ORKA::expression_t e = snippet.parse(row.text);
    ASSERT_FALSE(e.empty());
    const ExpressionAnalyser analyser(*snippet.interpreter, snippet.root);

    const Variable* guaranteed = analyser.collectGuaranteedIndex(e);
    EXPECT_EQ(guaranteed ? guaranteed->getName() : "", row.guaranteed);
    std::set<const Variable*> possible, reads, writes;
    analyser.collectPossibleIndex(e, possible);
    analyser.collectReads(e, reads);
    analyser.collectWrites(e, writes);
    EXPECT_EQ(Snippet::names(possible), row.possible);
    EXPECT_EQ(Snippet::names(reads), row.reads);
    EXPECT_EQ(Snippet::names(writes), row.writes);
}

INSTANTIATE_TEST_SUITE_P(Expressions, ExpressionAnalyserTable, ::testing::ValuesIn(rows));

TEST(ExpressionAnalyser, ReferenceParameterOfAProcessIsItsArgument)
{
    // A parameter bound in the valuation is analysed as its argument.
    Snippet snippet("int b[3];\nint[0,2] k;\n");
    const ORKA::expression_t element = snippet.parse("b[1]");
    const ORKA::expression_t any = snippet.parse("b[k]");
    ORKA::symbol_t p = snippet.system.getGlobals().frame.addSymbol(
        "p", ORKA::type_t::INT.setPrefix(true, ORKA::prefix::REFERENCE), nullptr);
    std::map<ORKA::symbol_t, ORKA::expression_t> bindings{{p, element}};
    ORKA::Interpreter interpreter(bindings);
    ORKA::expression_t use = ORKA::expression_t::createIdentifier(ORKA::position_t(), p);
    use.setType(p.getType());

    const ExpressionAnalyser analyser(interpreter, snippet.root);
    EXPECT_EQ(analyser.collectGuaranteedIndex(use), snippet.variable("b[1]"));

    bindings[p] = any;
    ORKA::Interpreter ranged(bindings);
    const ExpressionAnalyser rangedAnalyser(ranged, snippet.root);
    EXPECT_EQ(rangedAnalyser.collectGuaranteedIndex(use), nullptr);
    std::set<const Variable*> possible;
    rangedAnalyser.collectPossibleIndex(use, possible);
    EXPECT_EQ(Snippet::names(possible), (Names{"b[0]", "b[1]", "b[2]"}));
}

TEST(ExpressionAnalyser, IndexWithoutRangeMaySelectAnyElement)
{
    // An integer declared without range, such as a constant parameter of a
    // function: the range checker can give no interval for it.
    Snippet snippet("int a[3];\n");
    ORKA::symbol_t unranged =
        snippet.system.getGlobals().frame.addSymbol("u", ORKA::type_t::INT, nullptr);
    snippet.table->addStaticVariable(snippet.root, unranged, "u", INT32_MIN, INT32_MAX);
    const ORKA::expression_t array = snippet.parse("a");
    const ORKA::position_t at(1, 1, 1, 2);
    const ORKA::expression_t index = ORKA::expression_t::createIdentifier(at, unranged);
    const ORKA::expression_t element = ORKA::expression_t::createBinary(
        at, ORKA::Constants::ARRAY_INDEX, array, index, array.getType().getSub());
    const ORKA::expression_t assignment = ORKA::expression_t::createBinary(
        at, ORKA::Constants::ASSIGN, element, ORKA::expression_t::createConstant(at, 1),
        element.getType());

    const ExpressionAnalyser analyser(*snippet.interpreter, snippet.root);
    EXPECT_EQ(analyser.collectGuaranteedIndex(element), nullptr);
    std::set<const Variable*> possible, reads, writes;
    analyser.collectPossibleIndex(element, possible);
    analyser.collectReads(assignment, reads);
    analyser.collectWrites(assignment, writes);
    EXPECT_EQ(Snippet::names(possible), (Names{"a[0]", "a[1]", "a[2]"}));
    EXPECT_EQ(Snippet::names(reads), Names{"u"});
    EXPECT_EQ(Snippet::names(writes), Names{});
}

} // namespace

/*
 * Checks the intervals that RangeChecker computes for integer expressions, with wrapping 32-bit
 * arithmetic. Small helpers build expressions and types; Model holds one scope with the valuation
 * of its constants, and Network builds a system whose process binds reference parameters. Tables
 * of cases compare exact bounds or expect an exception, and long chains test depth and cost. The
 * last test draws random expressions and checks each value the interpreter finds against the
 * interval. The scope and its bindings are completed before a checker is made from them.
 */
#include "modellang/rangechecker.h"
#include "modellang/tests/expression_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "modellang/system.h"

namespace {

using namespace ORKA;
using namespace ORKA::Constants;

// One default position serves all nodes, as no check here looks at positions.
const position_t nowhere;
using fixture::binary;
using fixture::id;
using fixture::num;
using fixture::unary;
// The answer expected when some results wrap and others do not, since the values then lie at both
// ends of the integers.
const range_t FULL(INT_MIN, INT_MAX);

// The node is typed as a plain integer whatever its branches are, so an interval can come only
// from the branches.
expression_t choose(expression_t condition, expression_t then, expression_t otherwise)
{
    return expression_t::createTernary(nowhere, INLINEIF, condition, then, otherwise, type_t::INT);
}

// The node takes the element type of the array, so subscripts can be nested: one subscript of a 2
// by 2 array is still an array, the second is an integer.
expression_t subscript(expression_t array, expression_t index)
{
    return expression_t::createBinary(nowhere, ARRAY_INDEX, array, index, array.getType().getSub());
}

// An index outside the record, such as the -1 used further down, gives the node an unknown type
// instead of reading beyond the frame.
expression_t member(expression_t record, int32_t field)
{
    const frame_t fields = record.getType().getRecordFields();
    const type_t type =
        field >= 0 && field < fields.getSize() ? fields[field].getType() : type_t::UNKNOWN;
    return expression_t::createDot(nowhere, record, field, type);
}

// The list itself has no known type; what can be learnt about it lies in its elements.
expression_t list(const std::vector<expression_t>& elements)
{
    return expression_t::createNary(nowhere, LIST, elements, type_t::UNKNOWN);
}

// Both bounds are inclusive and stored as literal expressions, not as plain numbers.
type_t ranged(int32_t lower, int32_t upper)
{
    return type_t::createInteger(num(lower), num(upper));
}

type_t arrayOf(int32_t size, type_t element)
{
    return type_t::createArray(num(size), element);
}

// The changed type is the return value, so calls can be nested to set several prefixes.
type_t with(type_t type, prefix::prefix_t bit)
{
    return type.setPrefix(true, bit);
}

// Symbols in one scope and the valuation binding some of them.
struct Model
{
    frame_t frame = frame_t::createFrame();
    std::map<symbol_t, expression_t> valuation;
    // Numbers the variables declared without a name as v0, v1 and so on, which keeps them apart in
    // one scope.
    int unnamed = 0;

    symbol_t declare(type_t type, std::string name = "")
    {
        return frame.addSymbol(name.empty() ? "v" + std::to_string(unnamed++) : name, type,
                               nullptr);
    }
    // An identifier of a new variable of range [lower, upper].
    expression_t var(int32_t lower, int32_t upper) { return id(declare(ranged(lower, upper))); }
    // The value is built before the symbol exists, so it cannot mention that symbol. A constant
    // that refers to itself needs declare() first and then a direct entry in the valuation.
    symbol_t bind(type_t type, expression_t value, std::string name = "")
    {
        const symbol_t symbol = declare(type, std::move(name));
        valuation[symbol] = value;
        return symbol;
    }
};

// Comparing strings makes a failure show both intervals. Bounds must agree exactly, even for an
// interval without values such as [4, 3].
std::string text(const range_t& r)
{
    return "[" + std::to_string(r.lower) + ", " + std::to_string(r.upper) + "]";
}

// Division by zero has no value, so zero is left out of the divisor: for [10, 20] over [0, 5] the
// divisors 1 to 5 count, and the result runs from 10 / 5 = 2 to 20 / 1 = 20. With divisors on both
// sides of zero, -1 and 1 give the extremes -20 and 20.
TEST(RangeChecker, IntervalsOfExpressions)
{
    Model m;
    // The declared range also limits what an assignment yields. Adding 1 to [0, 10] gives [1, 11],
    // cut to [1, 10] for "x += 1"; "x -= 5" gives [-5, 5], cut to [0, 5]. A plain assignment gives
    // the declared range, whatever the right side is.
    const expression_t x = m.var(0, 10);
    // Incrementing the only allowed value 3 gives 4, which the declared range excludes. The result
    // [4, 3] has its lower bound above its upper one and holds no value; an operator applied to it
    // must give the default interval.
    const expression_t x33 = m.var(3, 3);
    const expression_t c = id(m.declare(type_t::BOOL));
    // Has no declared range, so its interval [5, 5] must come from the valuation.
    const symbol_t N = m.bind(with(type_t::INT, prefix::CONSTANT), num(5), "N");
    // A literal index picks one element, so index 1 gives [-1, -1]. A variable index gives the
    // span of all the elements, [-1, 9].
    const symbol_t table = m.bind(with(arrayOf(3, type_t::INT), prefix::CONSTANT),
                                  list({num(4), num(-1), num(9)}), "table");
    // Not bound to any value, so the subscripts give the declared range of the innermost element,
    // whatever the index.
    const expression_t grid = id(m.declare(arrayOf(2, arrayOf(2, ranged(-3, 3)))));
    frame_t fields = frame_t::createFrame();
    fields.addSymbol("f", ranged(1, 9), nullptr);
    // The clock beside the integer field must not spoil the range of that field.
    fields.addSymbol("g", type_t::CLOCK, nullptr);
    const expression_t record = id(m.declare(type_t::createRecord(fields)));
    const symbol_t function =
        m.declare(type_t::createFunction(frame_t::createFrame(), ranged(3, 8)), "f");
    // No body is attached; the interval is the declared range of the result.
    const expression_t call =
        expression_t::createNary(nowhere, FUNCALL, {id(function)}, ranged(3, 8));

    // Operands are treated as independent: x - x gives [-10, 10], although its value is always 0.
    // Modulo is bounded by the size of the divisor, so x % 3 gives [0, 3], one more than can
    // occur, while 7 % 3 has two single values and is exact. A logical operator with a variable
    // operand gives [0, 1], even for 0 and x.
    struct Case
    {
        const char* what;
        expression_t e;
        // Bitwise results are widened to a power of two. With [0, 5] and [0, 3] the largest bound
        // 5 needs three bits, hence [0, 7]; [0, 4] and [0, 0] give the same, though the exact
        // result is 0. Changing the operators to tighter bounds means changing these values too.
        range_t expected;
    };
    // Wrapping keeps a narrow interval only if all the values wrap alike: [INT_MAX - 3, INT_MAX]
    // plus 10 gives [INT_MIN + 6, INT_MIN + 9], whereas [INT_MAX - 1, INT_MAX] plus 1 wraps only
    // at its upper end and gives FULL. Shift counts are taken modulo 32: -1 acts as 31; 32 to 33
    // act as 0 to 1, so [1, 3] becomes [1, 6]; but 30 to 33 act as 30, 31, 0 and 1, and give FULL.
    const std::vector<Case> cases = {
        {"literal", num(5), range_t(5, 5)},
        {"variable", x, range_t(0, 10)},
        {"x + 1", binary(PLUS, x, num(1)), range_t(1, 11)},
        {"x - x", binary(MINUS, x, x), range_t(-10, 10)},
        {"-x", unary(UNARY_MINUS, x), range_t(-10, 0)},
        {"product of mixed signs", binary(MULT, m.var(-2, 3), m.var(-4, 5)), range_t(-12, 15)},
        {"divisor from 0", binary(DIV, m.var(10, 20), m.var(0, 5)), range_t(2, 20)},
        {"divisor up to 0", binary(DIV, m.var(10, 20), m.var(-5, 0)), range_t(-20, -2)},
        {"divisor across 0", binary(DIV, m.var(10, 20), m.var(-5, 5)), range_t(-20, 20)},
        {"negative dividend across 0", binary(DIV, m.var(-9, -3), m.var(-3, 2)), range_t(-9, 9)},
        {"INT_MIN / -1 wraps alone", binary(DIV, num(INT_MIN), num(-1)), range_t(INT_MIN, INT_MIN)},
        {"INT_MIN / -1 among others", binary(DIV, m.var(INT_MIN, INT_MIN + 5), m.var(-2, -1)),
         FULL},
        {"x % 3", binary(MOD, x, num(3)), range_t(0, 3)},
        {"signed % 3", binary(MOD, m.var(-10, 10), num(3)), range_t(-3, 3)},
        {"7 % 3", binary(MOD, num(7), num(3)), range_t(1, 1)},
        {"7 % 0", binary(MOD, num(7), num(0)), range_t(0, 0)},
        {"INT_MIN % -1", binary(MOD, num(INT_MIN), num(-1)), range_t(0, 0)},
        {"divisor down to INT_MIN", binary(MOD, m.var(0, 100), m.var(INT_MIN, 1)), range_t(0, 100)},
        {"and of naturals", binary(BIT_AND, m.var(0, 5), m.var(0, 3)), range_t(0, 7)},
        {"mask covers 4", binary(BIT_AND, m.var(0, 4), m.var(0, 0)), range_t(0, 7)},
        {"and across 0", binary(BIT_AND, m.var(-1, 5), m.var(-1, 5)), range_t(-8, 7)},
        {"and of negatives", binary(BIT_AND, m.var(-3, -2), m.var(-3, -2)), range_t(-4, 0)},
        {"and with a natural", binary(BIT_AND, m.var(-6, -1), m.var(0, 2)), range_t(0, 7)},
        {"or of naturals", binary(BIT_OR, m.var(0, 5), m.var(0, 3)), range_t(0, 7)},
        {"or across 0", binary(BIT_OR, m.var(-1, 5), m.var(0, 5)), range_t(-7, 7)},
        {"or with a negative", binary(BIT_OR, m.var(-4, -1), m.var(0, 2)), range_t(-7, 0)},
        {"xor of naturals", binary(BIT_XOR, m.var(0, 5), m.var(0, 3)), range_t(0, 7)},
        {"xor with one negative", binary(BIT_XOR, m.var(0, 3), m.var(-1, 0)), range_t(-4, 3)},
        {"xor of negatives", binary(BIT_XOR, m.var(-3, -2), m.var(-3, -2)), range_t(0, 3)},
        {"bitwise over INT_MIN", binary(BIT_OR, m.var(INT_MIN, 0), num(1)), FULL},
        {"shift of naturals", binary(BIT_LSHIFT, m.var(0, 5), m.var(1, 2)), range_t(0, 20)},
        {"left shift of negatives", binary(BIT_LSHIFT, m.var(-4, 4), m.var(1, 2)),
         range_t(-16, 16)},
        {"right shift of negatives", binary(BIT_RSHIFT, m.var(-8, 8), m.var(1, 2)), range_t(-4, 4)},
        {"1 << 31", binary(BIT_LSHIFT, num(1), num(31)), range_t(INT_MIN, INT_MIN)},
        {"count modulo 32", binary(BIT_RSHIFT, x, num(-1)), range_t(0, 0)},
        {"counts past 32", binary(BIT_LSHIFT, m.var(0, 5), m.var(30, 33)), FULL},
        {"counts 32 to 33", binary(BIT_LSHIFT, m.var(1, 3), m.var(32, 33)), range_t(1, 6)},
        {"sum past INT_MAX", binary(PLUS, m.var(INT_MAX - 1, INT_MAX), num(1)), FULL},
        {"INT_MAX + 1 wraps alone", binary(PLUS, m.var(INT_MAX, INT_MAX), num(1)),
         range_t(INT_MIN, INT_MIN)},
        {"difference past INT_MIN", binary(MINUS, m.var(INT_MIN, 0), num(1)), FULL},
        {"wrapped all alike", binary(PLUS, m.var(INT_MAX - 3, INT_MAX), num(10)),
         range_t(INT_MIN + 6, INT_MIN + 9)},
        {"product wrapping to 0", binary(MULT, m.var(0, 65536), num(65536)), FULL},
        {"2^30 * 2", binary(MULT, m.var(1 << 30, 1 << 30), num(2)), range_t(INT_MIN, INT_MIN)},
        {"minus down to INT_MIN", unary(UNARY_MINUS, m.var(INT_MIN, 5)), FULL},
        {"minus INT_MIN", unary(UNARY_MINUS, num(INT_MIN)), range_t(INT_MIN, INT_MIN)},
        {"minimum", binary(MIN, m.var(-2, 3), m.var(-4, 5)), range_t(-4, 3)},
        {"maximum", binary(MAX, m.var(-2, 3), m.var(-4, 5)), range_t(-2, 5)},
        {"x < y", binary(LT, x, m.var(0, 3)), range_t(0, 1)},
        {"x == 3", binary(EQ, x, num(3)), range_t(0, 1)},
        {"!x", unary(NOT, x), range_t(0, 1)},
        {"constant comparison", binary(LT, num(2), num(3)), range_t(1, 1)},
        {"constant negation", unary(NOT, num(0)), range_t(1, 1)},
        {"constant and", binary(AND, num(0), num(1)), range_t(0, 0)},
        {"and reads both operands", binary(AND, num(0), x), range_t(0, 1)},
        {"x = e", binary(ASSIGN, x, num(100)), range_t(0, 10)},
        {"x += 1", binary(ASSPLUS, x, num(1)), range_t(1, 10)},
        {"x *= 2", binary(ASSMULT, x, num(2)), range_t(0, 10)},
        {"x /= 2", binary(ASSDIV, x, num(2)), range_t(0, 5)},
        {"x %= 4", binary(ASSMOD, x, num(4)), range_t(0, 4)},
        {"x >>= 1", binary(ASSRSHIFT, x, num(1)), range_t(0, 5)},
        {"x -= 5", binary(ASSMINUS, x, num(5)), range_t(0, 5)},
        {"++x", unary(PREINCREMENT, x), range_t(1, 10)},
        {"--x", unary(PREDECREMENT, x), range_t(0, 9)},
        {"x++", unary(POSTINCREMENT, x), range_t(0, 10)},
        {"x--", unary(POSTDECREMENT, x), range_t(0, 10)},
        {"++ of a single value", unary(PREINCREMENT, x33), range_t(4, 3)},
        {"operator over no value", binary(MULT, unary(PREINCREMENT, x33), num(2)), range_t()},
        {"minus over no value", unary(UNARY_MINUS, unary(PREINCREMENT, x33)), range_t()},
        {"constant", id(N), range_t(5, 5)},
        {"constant plus variable", binary(PLUS, id(N), x), range_t(5, 15)},
        {"constant array element", subscript(id(table), num(1)), range_t(-1, -1)},
        {"constant array, variable index", subscript(id(table), x), range_t(-1, 9)},
        {"variable array", subscript(subscript(grid, x), num(0)), range_t(-3, 3)},
        {"record field", member(record, 0), range_t(1, 9)},
        {"conditional", choose(c, num(1), m.var(5, 6)), range_t(1, 6)},
        {"constant conditional", choose(num(1), num(2), x), range_t(2, 2)},
        {"comma", binary(COMMA, x, m.var(-4, 5)), range_t(-4, 5)},
        {"call", call, range_t(3, 8)},
        {"boolean variable", c, range_t(0, 1)},
    };
    const RangeChecker checker(m.valuation);
    for (const Case& test : cases) {
        // Adds the case's description to the failure message, as the loop shares one check among
        // all the rows.
        SCOPED_TRACE(test.what);
        EXPECT_EQ(text(checker.getRange(test.e)), text(test.expected));
    }
    // The same rule reached without building a node: operand, operator and operand are passed
    // apart.
    EXPECT_EQ(text(checker.rangeOfBinary(x, PLUS, num(2))), text(range_t(2, 12)));
    EXPECT_EQ(text(checker.getDeclaredRange(x)), text(range_t(0, 10)));
    // A constant without a written range takes its value as its declared range.
    EXPECT_EQ(text(checker.getDeclaredRange(N)), text(range_t(5, 5)));
    // For an array type the answer is the range of the innermost element, through both dimensions.
    EXPECT_EQ(text(checker.getRange(arrayOf(2, arrayOf(3, ranged(-7, 7))))), text(range_t(-7, 7)));
    // A location counts as a truth value, either 0 or 1.
    EXPECT_EQ(text(checker.getRange(type_t::LOCATION)), text(range_t(0, 1)));
    EXPECT_TRUE(checker.isInteger(x));
    // Booleans count as integers here; a record does not, although one of its fields would.
    EXPECT_TRUE(checker.isInteger(c));
    EXPECT_FALSE(checker.isInteger(record));
}

// Where no interval can be given the checker must throw, and not fall back to the full range,
// which would claim that an integer value exists.
TEST(RangeChecker, WhatHasNoInterval)
{
    Model m;
    const expression_t x = m.var(0, 10);
    const expression_t clock = id(m.declare(type_t::CLOCK));
    const expression_t channel = id(m.declare(type_t::CHANNEL));
    const expression_t unranged = id(m.declare(type_t::INT));
    // The upper bound is itself a variable, so the range is known only at run time.
    const expression_t varyingBound = id(m.declare(type_t::createInteger(num(0), x)));
    frame_t fields = frame_t::createFrame();
    fields.addSymbol("f", ranged(1, 9), nullptr);
    const expression_t record = id(m.declare(type_t::createRecord(fields)));
    const symbol_t self = m.declare(with(type_t::INT, prefix::CONSTANT));
    // Following this binding leads back to the same symbol. The checker must notice the circle and
    // throw instead of running on without end.
    m.valuation[self] = binary(PLUS, id(self), num(1));
    const expression_t call = expression_t::createNary(
        nowhere, FUNCALL,
        {id(m.declare(type_t::createFunction(frame_t::createFrame(), type_t::INT)))}, type_t::INT);
    const RangeChecker checker(m.valuation);

    // Covers operands on either side, kinds that yield no number, a kind code outside the language
    // and integers whose type gives no range. A list has no interval even when it is subscripted
    // directly; in the table above the list is reached through a bound constant.
    const std::vector<std::pair<const char*, expression_t>> expressions = {
        {"empty expression", expression_t()},
        {"clock", clock},
        {"clock arithmetic", binary(PLUS, clock, num(1))},
        {"clock on the right", binary(MINUS, num(1), clock)},
        {"channel", channel},
        {"integer without range", unranged},
        {"bound that is not constant", varyingBound},
        {"record", record},
        {"list", list({num(1), num(2)})},
        {"synchronisation", expression_t::createSync(nowhere, channel, SYNC_SEND)},
        {"deadlock", expression_t::createDeadlock(nowhere)},
        {"rate", unary(RATE, clock)},
        {"quantifier", expression_t(AG, nowhere)},
        {"unknown code", expression_t(kind_t(99), nowhere)},
        {"member without index", member(record, -1)},
        {"subscript of a list", subscript(list({num(1)}), num(0))},
        {"assignment to a clock", binary(ASSIGN, clock, num(0))},
        {"call without result range", call},
        {"constant referring to itself", id(self)},
    };
    for (const auto& [what, e] : expressions) {
        SCOPED_TRACE(what);
        EXPECT_THROW(checker.getRange(e), UndefinedRangeException);
    }
    // This entry takes arithmetic operators only. A comparison throws here, although getRange()
    // answers [0, 1] for the same comparison as an expression. The kinds are cast to unsigned so
    // that the invalid code 99 fits in the same list.
    for (const unsigned op : {unsigned(AND), unsigned(OR), unsigned(LT), unsigned(ASSIGN), 99u}) {
        EXPECT_THROW(checker.rangeOfBinary(x, op, x), UndefinedRangeException) << op;
    }
    for (const type_t& type : {type_t::CLOCK, type_t::CHANNEL, type_t::INT, type_t::VOID_TYPE,
                               record.getType(), arrayOf(2, type_t::CLOCK), type_t()}) {
        EXPECT_THROW(checker.getRange(type), UndefinedRangeException) << type.toString();
    }
    EXPECT_THROW(checker.getDeclaredRange(symbol_t()), UndefinedRangeException);
    // A literal has a value but is not a place that was declared with a range.
    EXPECT_THROW(checker.getDeclaredRange(num(3)), UndefinedRangeException);
    EXPECT_STREQ(UndefinedRangeException().what(), "UndefinedRangeException");
}

// A network with a template whose reference parameters a process binds.
struct Network
{
    TimedAutomataSystem system;
    variable_t* g;
    variable_t* cells;
    variable_t* K;
    symbol_t p, q, v, w, table, L;
    process_t* process;

    // Built in the order of dependence: globals, the parameter frame inside them, the template,
    // its instance and at last the process. The five parameters differ in what they are bound to:
    // a variable, an expression, a literal, a constant and an array.
    Network()
    {
        declarations_t& globals = system.getGlobals();
        g = system.addVariable(&globals, ranged(2, 4), "g", expression_t());
        cells = system.addVariable(&globals, arrayOf(3, ranged(-2, 5)), "cells", expression_t());
        K = system.addVariable(&globals, with(type_t::INT, prefix::CONSTANT), "K", num(7));
        frame_t parameters = frame_t::createFrame(globals.frame);
        // Wider than the range of any scalar argument bound below, so a result shows whether the
        // binding or the declared type was used.
        const type_t reference = with(ranged(0, 100), prefix::REFERENCE);
        p = parameters.addSymbol("p", reference, nullptr);
        q = parameters.addSymbol("q", with(reference, prefix::CONSTANT), nullptr);
        v = parameters.addSymbol("v", reference, nullptr);
        w = parameters.addSymbol("w", with(reference, prefix::CONSTANT), nullptr);
        table = parameters.addSymbol(
            "table", with(with(arrayOf(3, ranged(0, 7)), prefix::REFERENCE), prefix::CONSTANT),
            nullptr);
        template_t* templ = system.addTemplate("T", parameters);
        // The constant's initialiser mentions p, so its interval depends on the process: with p
        // bound to g it is [2, 4].
        L = system
                .addVariable(templ, with(type_t::INT, prefix::CONSTANT), "L",
                             binary(PLUS, id(p), num(0)))
                ->symbol;
        instance_t* instance = system.addInstance("I", templ);
        // The arguments are entered before the instance is handed to addProcess(); the tests later
        // read them through the process.
        instance->mapping[p] = id(g->symbol);
        instance->mapping[q] = binary(PLUS, id(g->symbol), num(1));
        instance->mapping[v] = num(3);
        instance->mapping[w] = id(K->symbol);
        instance->mapping[table] = id(cells->symbol);
        process = system.addProcess(instance->symbol);
    }
};

TEST(RangeChecker, ParametersOfAProcess)
{
    Network net;
    const RangeChecker checker(&net.system, *net.process);
    // Has the range [2, 4], so as a subscript it does not pick out a single element.
    const expression_t i = id(net.g->symbol); // not constant
    struct Case
    {
        const char* what;
        expression_t e;
        range_t expected;
    };
    // Each result follows the argument: q is g + 1 and gives [3, 5], w leads to K and gives 7. The
    // array parameter is declared with elements in [0, 7] but yields [-2, 5], the range of the
    // cells it is bound to.
    const std::vector<Case> cases = {
        {"reference to a variable", id(net.p), range_t(2, 4)},
        {"constant reference to an expression", id(net.q), range_t(3, 5)},
        {"constant reference to a constant", id(net.w), range_t(7, 7)},
        {"template constant over a reference", id(net.L), range_t(2, 4)},
        {"constant reference to a variable array", subscript(id(net.table), i), range_t(-2, 5)},
        {"its constant subscript", subscript(id(net.table), num(1)), range_t(-2, 5)},
        {"global constant", id(net.K->symbol), range_t(7, 7)},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        EXPECT_EQ(text(checker.getRange(test.e)), text(test.expected));
    }
    // The declared range of a reference is that of the variable behind it, not the [0, 100] of the
    // parameter.
    EXPECT_EQ(text(checker.getDeclaredRange(net.p)), text(range_t(2, 4)));
    // A non-constant reference bound to something that is not a place has
    // its value, but no declared range.
    EXPECT_EQ(text(checker.getRange(id(net.v))), text(range_t(3, 3)));
    EXPECT_THROW(checker.getDeclaredRange(net.v), UndefinedRangeException);
    // An assignment needs the declared range of its target, so it fails along with it.
    EXPECT_THROW(checker.getRange(binary(ASSIGN, id(net.v), num(1))), UndefinedRangeException);

    // Without the process the parameters have only their declared types.
    const RangeChecker global(&net.system);
    EXPECT_EQ(text(global.getRange(id(net.p))), text(range_t(0, 100)));
    EXPECT_EQ(text(global.getRange(id(net.v))), text(range_t(0, 100)));
    EXPECT_EQ(text(global.getRange(id(net.K->symbol))), text(range_t(7, 7)));
    // From a copied valuation, as the compiled model makes them.
    Interpreter interpreter(net.system.getConstantValuation());
    // The constants of the system come first and the arguments of the process are added to them,
    // so that q can be resolved through its binding.
    interpreter.addValuation(net.process->mapping);
    const RangeChecker copied(interpreter.getValuation());
    EXPECT_EQ(text(copied.getRange(id(net.q))), text(range_t(3, 5)));
}

TEST(RangeChecker, ChainsAndDeepExpressionsStayFast)
{
    Model m;
    const type_t constInt = with(type_t::INT, prefix::CONSTANT);
    // A constant bound to a variable has no value, only a declared range; each
    // next constant doubles the previous one.
    std::vector<symbol_t> a = {m.bind(constInt, m.var(0, 10))};
    for (int k = 1; k < 60; ++k) {
        a.push_back(m.bind(constInt, binary(PLUS, id(a.back()), id(a.back()))));
    }
    // The sum nests to the left, so each term makes the tree one level deeper, and the last
    // constant is reached only through 50000 others. Both test that depth alone does not stop the
    // checker.
    constexpr int DEPTH = 100000, CHAIN = 50000;
    symbol_t last = m.bind(constInt, m.var(0, 10));
    for (int k = 1; k <= CHAIN; ++k) {
        last = m.bind(constInt, binary(PLUS, id(last), num(1)));
    }
    expression_t sum = num(1);
    for (int k = 1; k < DEPTH; ++k) {
        sum = binary(PLUS, sum, unary(UNARY_MINUS, num(-1)));
    }
    // Without memoisation these chains take 2^40 steps and never finish.
    const RangeChecker checker(m.valuation);
    // Element k covers [0, 10 * 2^k], so element 9 ends at 10 * 512 = 5120. From element 28 on the
    // upper bound passes INT_MAX and the interval becomes FULL.
    EXPECT_EQ(text(checker.getRange(id(a[9]))), text(range_t(0, 5120)));
    EXPECT_EQ(text(checker.getRange(id(a[59]))), text(FULL));
    // A new checker starts without the results found above, so this chain has to be followed from
    // its end.
    EXPECT_EQ(text(RangeChecker(m.valuation).getRange(id(a[40]))), text(FULL));
    // Each link adds 1 to both bounds, which moves [0, 10] by 50000. The sum below is 1 plus 99999
    // terms of -(-1).
    EXPECT_EQ(text(checker.getRange(id(last))), text(range_t(CHAIN, CHAIN + 10)));
    EXPECT_EQ(text(checker.getRange(sum)), text(range_t(DEPTH, DEPTH)));
}

// Random integer expressions over variables of small ranges: every value
// that evaluating the expression gives, for every choice of the variables'
// values, lies in the computed interval.
TEST(RangeChecker, ContainsEveryValueOfRandomExpressions)
{
    // No range has more than five values, so three variables give at most 125 combinations for
    // each expression. Several lie at the ends of the integers, around 32 or around 65536, where
    // sums, shift counts and products wrap.
    const std::vector<range_t> variableRanges = {{-2, 2},
                                                 {0, 3},
                                                 {-3, -1},
                                                 {1, 1},
                                                 {-1, 0},
                                                 {INT_MAX - 2, INT_MAX},
                                                 {INT_MIN, INT_MIN + 2},
                                                 {30, 33},
                                                 {-33, -30},
                                                 {65535, 65537},
                                                 {-1, 1}};
    const std::vector<int32_t> literals = {0,  1,  -1, 2,     3,       7,       -8,
                                           31, 32, 33, 65536, INT_MAX, INT_MIN, 1 << 30};
    // Assignments and increments are left out: the evaluation below works on fixed values for the
    // variables.
    const std::vector<kind_t> binaries = {PLUS,   MINUS,   MULT,       DIV,        MOD, BIT_AND,
                                          BIT_OR, BIT_XOR, BIT_LSHIFT, BIT_RSHIFT, MIN, MAX,
                                          LT,     EQ,      GE,         AND,        OR};
    // The fixed seed makes a failure repeatable with the same build. The distribution is not laid
    // down by the standard, so another library may draw other expressions.
    std::mt19937 random(20261215);
    // Needs a count of at least 1, since 0 - 1 would wrap to the largest index.
    const auto pick = [&random](size_t count) {
        return std::uniform_int_distribution<size_t>(0, count - 1)(random);
    };

    int checked = 0;
    for (int round = 0; round < 1500; ++round) {
        Model m;
        std::vector<symbol_t> variables;
        std::vector<range_t> ranges;
        for (int k = 0; k < 3; ++k) {
            ranges.push_back(variableRanges[pick(variableRanges.size())]);
            variables.push_back(m.declare(ranged(ranges.back().lower, ranges.back().upper)));
        }
        // Grows a tree of the given depth.
        const std::function<expression_t(int)> grow = [&](int depth) -> expression_t {
            // At depth 0 only the two leaf choices remain, which ends the recursion. Above that,
            // the values 4 to 7 all fall through to a binary operator, which is thus drawn half of
            // the time.
            const size_t choice = pick(depth == 0 ? 2 : 8);
            if (choice == 0) {
                return id(variables[pick(variables.size())]);
            }
            if (choice == 1) {
                return num(literals[pick(literals.size())]);
            }
            if (choice == 2) {
                return unary(pick(2) == 0 ? UNARY_MINUS : NOT, grow(depth - 1));
            }
            if (choice == 3) {
                return choose(grow(depth - 1), grow(depth - 1), grow(depth - 1));
            }
            return binary(binaries[pick(binaries.size())], grow(depth - 1), grow(depth - 1));
        };
        const expression_t e = grow(1 + int(pick(4)));
        // Computed once from the declared ranges, with nothing bound; the loops below then bind
        // every combination of values.
        const range_t interval = RangeChecker(m.valuation).getRange(e);

        // The counters are 64 bits wide because a range may end at INT_MAX, where a 32-bit counter
        // would overflow before the loop could stop.
        for (int64_t v0 = ranges[0].lower; v0 <= ranges[0].upper; ++v0) {
            for (int64_t v1 = ranges[1].lower; v1 <= ranges[1].upper; ++v1) {
                for (int64_t v2 = ranges[2].lower; v2 <= ranges[2].upper; ++v2) {
                    const Interpreter values(
                        std::map<symbol_t, expression_t>{{variables[0], num(int32_t(v0))},
                                                         {variables[1], num(int32_t(v1))},
                                                         {variables[2], num(int32_t(v2))}});
                    int32_t value;
                    try {
                        value = values.evaluate(e);
                    } catch (const InterpreterException&) {
                        continue; // a division by zero has no value
                    }
                    ++checked;
                    // Only containment is asked for, so an interval that is too wide passes; the
                    // table of exact cases above watches over that. The first value outside ends
                    // the test and is shown with the expression and its variables.
                    ASSERT_TRUE(interval.contains(value))
                        << e.toString() << " = " << value << " outside " << text(interval)
                        << " for " << v0 << ", " << v1 << ", " << v2;
                }
            }
        }
    }
    // Guards against an empty success: if nearly all evaluations failed, no value would have been
    // compared.
    EXPECT_GT(checked, 10000);
}

} // namespace

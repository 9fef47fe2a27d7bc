/*
 * Checks how Interpreter turns expression trees into flat runs of 32-bit integers, and how it
 * works out type sizes and ranges from bounds that are expressions themselves. The helper
 * functions build typed trees by hand, since subscripts and field access take their offsets from
 * the operand's type. Model joins a frame of symbols with the valuation that gives some of them a
 * value, and Fixture fills one with constants of several shapes plus an unbound variable. Bindings
 * belong in the valuation before an interpreter is built from it; later ones need addValuation or
 * a new interpreter.
 */
#include "modellang/interpreter.h"
#include "modellang/tests/expression_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace ORKA;
using namespace ORKA::Constants;
using Values = std::vector<int32_t>;

// Default position shared by the trees built here; no test in this file looks at where an
// expression stands.
const position_t nowhere;
using fixture::binary;
using fixture::id;
using fixture::num;
using fixture::unary;

// The node takes the type of the first branch, even when the branches differ. With a condition of
// 0, a and b as branches give a node typed as three integers whose value is the five of b, so the
// length of a result comes from the branch picked, not from this type.
expression_t choose(expression_t condition, expression_t then, expression_t otherwise)
{
    return expression_t::createTernary(nowhere, INLINEIF, condition, then, otherwise,
                                       then.getType());
}

// An initialiser carries no type of its own, so its shape comes only from its elements. A mismatch
// with the declared type of a constant can therefore show up only when the constant is used
// through its symbol.
expression_t list(const std::vector<expression_t>& elements)
{
    return expression_t::createNary(nowhere, LIST, elements, type_t::UNKNOWN);
}

// a[i], typed like the expression builder types it: the element type.
expression_t subscript(expression_t array, expression_t index)
{
    return expression_t::createBinary(nowhere, ARRAY_INDEX, array, index, array.getType().getSub());
}

// r.field k, typed as the field.
expression_t member(expression_t record, int32_t field)
{
    // The range check keeps a bad field number from indexing the frame. Such a tree still gets
    // built, typed UNKNOWN, so that the cases "member -1" and "member past the last field" reach
    // the interpreter and are refused there.
    const frame_t fields = record.getType().getRecordFields();
    const type_t type =
        field >= 0 && field < fields.getSize() ? fields[field].getType() : type_t::UNKNOWN;
    return expression_t::createDot(nowhere, record, field, type);
}

// The bounds are stored as expressions, not numbers, which is why getRange() on such a type gives
// a pair that the interpreter has to evaluate.
type_t ranged(int32_t lower, int32_t upper)
{
    return type_t::createInteger(num(lower), num(upper));
}

// The size is an expression and may name a constant: arrayOf(id(N), ...) has five elements only
// for an interpreter whose valuation binds N to 5.
type_t arrayOf(expression_t size, type_t element)
{
    return type_t::createArray(size, element);
}

type_t constant(type_t type)
{
    return type.setPrefix(true, prefix::CONSTANT);
}

// A scope of named symbols and the valuation that binds some of them.
struct Model
{
    frame_t frame = frame_t::createFrame();
    // Keyed by symbol, not by name. A symbol declared without an entry here plays the part of a
    // variable, and evaluating it throws.
    std::map<symbol_t, expression_t> valuation;

    symbol_t declare(const std::string& name, type_t type)
    {
        return frame.addSymbol(name, type, nullptr);
    }
    // The value is built before the symbol exists, so it can refer only to symbols made earlier. A
    // binding that refers to itself has to be made in two steps, with declare and then an
    // assignment to the valuation.
    symbol_t bind(const std::string& name, type_t type, expression_t value)
    {
        const symbol_t symbol = declare(name, type);
        valuation[symbol] = value;
        return symbol;
    }
    // struct { fields... } with the given field names and types.
    static type_t record(const std::vector<std::pair<std::string, type_t>>& fields)
    {
        // The order in which fields are added is the order of their integers in a record's value,
        // and the index passed to member() counts along it.
        frame_t frame = frame_t::createFrame();
        for (const auto& [name, type] : fields) {
            frame.addSymbol(name, type, nullptr);
        }
        return type_t::createRecord(frame);
    }
};

// Constants of every shape, and one variable that is not bound.
struct Fixture : Model
{
    // Members are initialised in the order they are declared, and later ones use earlier ones: b
    // and twiceN need N, and r and pairs need pair. Moving a member above one it uses would read
    // an object that is not yet constructed.
    type_t pair = record({{"x", ranged(0, 100)}, {"y", ranged(0, 100)}});
    // One integer for i and four for b: field 1 starts at offset 1 and the whole record takes
    // five. Unequal fields show whether offsets are summed from sizes rather than taken from the
    // field number.
    type_t mixed = record({{"i", type_t::INT}, {"b", arrayOf(num(4), type_t::BOOL)}});
    symbol_t N = bind("N", constant(ranged(0, 10)), num(5));
    symbol_t a = bind("a", constant(arrayOf(num(3), type_t::INT)), list({num(1), num(2), num(3)}));
    symbol_t b = bind("b", constant(arrayOf(id(N), type_t::INT)),
                      list({num(5), num(6), num(7), num(8), num(9)}));
    symbol_t r = bind("r", constant(pair), list({num(1), num(2)}));
    // Flattens to 10, 11, 20, 21. An element is two integers wide, so element 1 starts at offset
    // 2.
    symbol_t pairs = bind("pairs", constant(arrayOf(num(2), pair)),
                          list({list({num(10), num(11)}), list({num(20), num(21)})}));
    symbol_t grid = bind("grid", constant(arrayOf(num(2), arrayOf(num(3), type_t::INT))),
                         list({list({num(1), num(2), num(3)}), list({num(4), num(5), num(6)})}));
    symbol_t m = bind("m", constant(mixed), list({num(7), list({num(1), num(0), num(1), num(1)})}));
    // Bound to an expression over another constant, so its value 10 is reached only by evaluating
    // N on the way.
    symbol_t twiceN = bind("twiceN", constant(type_t::INT), binary(MULT, id(N), num(2)));
    symbol_t x = declare("x", ranged(0, 10));
};

TEST(Interpreter, ValuesOfConstantExpressions)
{
    Fixture c;
    const Interpreter interpreter(c.valuation);
    struct Case
    {
        const char* what;
        expression_t e;
        // The whole value, with nested arrays and records flattened in order.
        Values expected;
    };
    // Some of the values traced: the computed subscript is 5 - 3 = 2, which picks the 3 in a; the
    // grid cell skips one row of three and then two integers, reaching offset 5 and the value 6;
    // the last case is 5 + 10 * 3 = 35. Logical operators give 0 or 1, not an operand, so 3 and 5
    // give 1.
    const std::vector<Case> cases = {
        {"literal", num(7), {7}},
        {"negative literal", num(INT_MIN), {INT_MIN}},
        {"scalar constant", id(c.N), {5}},
        {"constant over a constant", id(c.twiceN), {10}},
        {"whole array", id(c.a), {1, 2, 3}},
        {"array element", subscript(id(c.a), num(1)), {2}},
        {"computed subscript", subscript(id(c.a), binary(MINUS, id(c.N), num(3))), {3}},
        {"array sized by a constant", subscript(id(c.b), num(4)), {9}},
        {"record", id(c.r), {1, 2}},
        {"record field", member(id(c.r), 1), {2}},
        {"array of records", id(c.pairs), {10, 11, 20, 21}},
        {"element of an array of records", subscript(id(c.pairs), num(1)), {20, 21}},
        {"field of an element", member(subscript(id(c.pairs), num(0)), 1), {11}},
        {"row of a grid", subscript(id(c.grid), num(1)), {4, 5, 6}},
        {"cell of a grid", subscript(subscript(id(c.grid), num(1)), num(2)), {6}},
        {"array field", member(id(c.m), 1), {1, 0, 1, 1}},
        {"element of an array field", subscript(member(id(c.m), 1), num(1)), {0}},
        {"first field", member(id(c.m), 0), {7}},
        {"nested initialiser", list({num(1), list({num(2), num(3)}), id(c.a)}), {1, 2, 3, 1, 2, 3}},
        {"conditional picks an array", choose(num(2), id(c.a), id(c.b)), {1, 2, 3}},
        {"conditional picks the other", choose(num(0), id(c.a), id(c.b)), {5, 6, 7, 8, 9}},
        {"conditional on a constant", choose(binary(GT, id(c.N), num(4)), num(1), num(2)), {1}},
        {"not 0", unary(NOT, num(0)), {1}},
        {"not 7", unary(NOT, num(7)), {0}},
        {"unary minus", unary(UNARY_MINUS, id(c.N)), {-5}},
        {"minus INT_MIN wraps", unary(UNARY_MINUS, num(INT_MIN)), {INT_MIN}},
        {"and", binary(AND, num(3), num(5)), {1}},
        {"and with 0", binary(AND, num(3), num(0)), {0}},
        {"or", binary(OR, num(2), num(0)), {1}},
        {"or of zeros", binary(OR, num(0), num(0)), {0}},
        {"arithmetic over constants",
         binary(PLUS, id(c.N), binary(MULT, id(c.twiceN), num(3))),
         {35}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        Values values = {-42}; // what the vector held stays in front
        interpreter.evaluate(test.e, values);
        Values expected = {-42};
        expected.insert(expected.end(), test.expected.begin(), test.expected.end());
        EXPECT_EQ(values, expected);
        // The overload without a vector returns the first integer, for arrays and records too,
        // hence the comparison with the front of the expected list.
        EXPECT_EQ(interpreter.evaluate(test.e), test.expected.front());
    }
}

TEST(Interpreter, BinaryOperatorsAndExtremes)
{
    struct Case
    {
        int32_t left;
        kind_t op;
        int32_t right;
        int32_t expected;
    };
    // Results wrap modulo 2^32: INT_MAX * 2 is 4294967294, read back as -2, and 65536 * 65536 is
    // 0. Division truncates towards zero and the remainder takes the sign of the left operand, so
    // -7 gives -3 and -1 with 2. INT_MIN by -1 overflows in plain C++ and needs its own answer:
    // INT_MIN for the quotient, 0 for the remainder. A shift by 33 acts as one by 1, and a right
    // shift copies the sign bit.
    const std::vector<Case> cases = {
        {7, PLUS, 5, 12},
        {INT_MAX, PLUS, 1, INT_MIN},
        {INT_MIN, PLUS, -1, INT_MAX},
        {7, MINUS, 9, -2},
        {INT_MIN, MINUS, 1, INT_MAX},
        {0, MINUS, INT_MIN, INT_MIN},
        {-6, MULT, 7, -42},
        {INT_MAX, MULT, 2, -2},
        {INT_MIN, MULT, -1, INT_MIN},
        {65536, MULT, 65536, 0},
        {7, DIV, 2, 3},
        {-7, DIV, 2, -3},
        {7, DIV, -2, -3},
        {INT_MIN, DIV, -1, INT_MIN},
        {INT_MIN, DIV, 1, INT_MIN},
        {-7, MOD, 2, -1},
        {7, MOD, -2, 1},
        {7, MOD, 3, 1},
        {INT_MIN, MOD, -1, 0},
        {INT_MIN, MOD, 3, -2},
        {12, BIT_AND, 10, 8},
        {-1, BIT_AND, 6, 6},
        {12, BIT_OR, 3, 15},
        {INT_MIN, BIT_OR, 1, INT_MIN + 1},
        {12, BIT_XOR, 10, 6},
        {-1, BIT_XOR, 5, -6},
        {1, BIT_LSHIFT, 33, 2},
        {1, BIT_LSHIFT, 31, INT_MIN},
        {-1, BIT_LSHIFT, 4, -16},
        {3, BIT_LSHIFT, 32, 3},
        {-8, BIT_RSHIFT, 1, -4},
        {INT_MIN, BIT_RSHIFT, 31, -1},
        {16, BIT_RSHIFT, 34, 4},
        {3, AND, 5, 1},
        {0, AND, 5, 0},
        {2, OR, 0, 1},
        {0, OR, 0, 0},
        {-3, MIN, 2, -3},
        {INT_MIN, MAX, INT_MAX, INT_MAX},
        {1, LT, 2, 1},
        {2, LT, 2, 0},
        {2, LE, 2, 1},
        {3, LE, 2, 0},
        {INT_MIN, EQ, INT_MIN, 1},
        {1, EQ, 2, 0},
        {1, NEQ, 2, 1},
        {2, NEQ, 2, 0},
        {2, GE, 2, 1},
        {1, GE, 2, 0},
        {INT_MAX, GT, INT_MIN, 1},
        {2, GT, 2, 0},
    };
    // No valuation is needed, as the operands are plain literals.
    const Interpreter interpreter;
    for (const Case& test : cases) {
        SCOPED_TRACE(std::to_string(test.left) + " op " + std::to_string(test.op) + " " +
                     std::to_string(test.right));
        EXPECT_EQ(interpreter.evaluateBinary(test.left, test.op, test.right), test.expected);
        // The same through an expression tree.
        EXPECT_EQ(interpreter.evaluate(binary(test.op, num(test.left), num(test.right))),
                  test.expected);
    }
    // INT_MIN is tried as well because it is the left operand with a special case for -1; a zero
    // divisor has to throw there too.
    for (const kind_t op : {DIV, MOD}) {
        EXPECT_THROW(interpreter.evaluateBinary(5, op, 0), InterpreterException);
        EXPECT_THROW(interpreter.evaluateBinary(INT_MIN, op, 0), InterpreterException);
    }
    // A negative shift count has no value, as in compiled code; counts from
    // 0 on are taken modulo 32 (above).
    for (const kind_t op : {BIT_LSHIFT, BIT_RSHIFT}) {
        // Reduced to the low five bits, -32 would become 0 and -33 would become 31, both usable
        // counts. The sign therefore has to be tested before the count is reduced.
        for (const int32_t count : {-1, -32, -33, INT_MIN}) {
            EXPECT_THROW(interpreter.evaluateBinary(1, op, count), InterpreterException) << count;
            EXPECT_THROW(interpreter.evaluate(binary(op, num(1), num(count))), InterpreterException)
                << count;
        }
    }
    // Kinds without a binary result throw instead of yielding some default. The list holds ints so
    // that bare codes can stand beside named kinds.
    for (const int code : {int(RATE), 15, 16, 19, int(NOT), int(ASSIGN), int(IDENTIFIER)}) {
        EXPECT_THROW(interpreter.evaluateBinary(1, kind_t(code), 1), InterpreterException) << code;
    }
}

TEST(Interpreter, ExpressionsWithoutConstantValue)
{
    Fixture c;
    // Declared first and bound afterwards, because the value needs the symbol it is bound to.
    const symbol_t self = c.declare("self", constant(type_t::INT));
    c.valuation[self] = binary(PLUS, id(self), num(1)); // refers to itself
    // The type promises four integers and the list gives two. Even index 0, which the list does
    // hold, is refused.
    const symbol_t short_ =
        c.bind("short", constant(arrayOf(num(4), type_t::INT)), list({num(1), num(2)}));
    const symbol_t thin = c.bind("thin", constant(c.pair), list({num(1)}));
    const symbol_t clock = c.declare("clk", type_t::CLOCK);
    const Interpreter interpreter(c.valuation);

    // Several cases fail only through their operands. The divisor N - 5 is 0 once N is known, and
    // the logical operators do not short-circuit: 0 AND 1/0 throws although the left side settles
    // the result. Arrays and records are refused as operands and as conditions, whereas a scalar
    // evaluation of the same expression would give their first integer.
    const std::vector<std::pair<const char*, expression_t>> cases = {
        {"empty expression", expression_t()},
        {"unbound variable", id(c.x)},
        {"variable inside arithmetic", binary(PLUS, num(1), id(c.x))},
        {"variable as condition", choose(id(c.x), num(1), num(2))},
        {"assignment", binary(ASSIGN, id(c.x), num(1))},
        {"assignment to a constant", binary(ASSIGN, id(c.N), num(1))},
        {"compound assignment", binary(ASSPLUS, id(c.N), num(1))},
        {"post-increment", unary(POSTINCREMENT, id(c.N))},
        {"pre-decrement", unary(PREDECREMENT, id(c.N))},
        {"comma", binary(COMMA, num(1), num(2))},
        {"rate", unary(RATE, id(clock))},
        {"synchronisation", expression_t::createSync(nowhere, id(c.N), SYNC_SEND)},
        {"deadlock", expression_t::createDeadlock(nowhere)},
        {"quantifier", expression_t(EF, nowhere)},
        {"call", expression_t::createNary(nowhere, FUNCALL, {id(c.N), num(1)}, type_t::INT)},
        {"index past the end", subscript(id(c.a), num(3))},
        {"negative index", subscript(id(c.a), num(-1))},
        {"index from a variable", subscript(id(c.a), id(c.x))},
        {"subscript of a scalar", subscript(id(c.N), num(0))},
        {"array shorter than its type", subscript(id(short_), num(0))},
        {"array operand of +", binary(PLUS, id(c.a), num(1))},
        {"array operand on the right", binary(LT, num(1), id(c.a))},
        {"array operand of !", unary(NOT, id(c.a))},
        {"record operand of -", unary(UNARY_MINUS, id(c.r))},
        {"array as condition", choose(id(c.a), num(1), num(2))},
        {"empty list as operand", binary(PLUS, list({}), num(1))},
        {"division by zero", binary(DIV, id(c.N), binary(MINUS, id(c.N), num(5)))},
        {"remainder by zero", binary(MOD, num(1), num(0))},
        {"and evaluates both operands", binary(AND, num(0), binary(DIV, num(1), num(0)))},
        {"or evaluates both operands", binary(OR, num(1), id(c.x))},
        {"member past the last field", member(id(c.r), 2)},
        {"member -1", member(id(c.r), -1)},
        {"record shorter than its type", member(id(thin), 0)},
        {"binding that refers to itself", id(self)},
    };
    for (const auto& [what, e] : cases) {
        SCOPED_TRACE(what);
        Values values;
        // Both overloads are tried, since a caller of either relies on the exception to learn that
        // there is no constant value.
        EXPECT_THROW(interpreter.evaluate(e, values), InterpreterException);
        EXPECT_THROW(interpreter.evaluate(e), InterpreterException);
    }
    // A failure keeps what was appended before it.
    Values values = {9};
    // The elements 1 and 2 are appended before x throws, and 3 is never reached. A caller that
    // goes on using the vector after a failure has to cut it back to its earlier size itself.
    EXPECT_THROW(interpreter.evaluate(list({num(1), num(2), id(c.x), num(3)}), values),
                 InterpreterException);
    EXPECT_EQ(values, (Values{9, 1, 2}));
    EXPECT_STREQ(InterpreterException().what(), "InterpreterException");
}

TEST(Interpreter, ScalarValueIsTheFirstInteger)
{
    Fixture c;
    const Interpreter interpreter(c.valuation);
    EXPECT_EQ(interpreter.evaluate(list({num(4), num(5)})), 4);
    EXPECT_EQ(interpreter.evaluate(id(c.pairs)), 10);
    // An empty list has no first integer, so the scalar form throws, while the vector form below
    // succeeds and appends nothing.
    EXPECT_THROW(interpreter.evaluate(list({})), InterpreterException);
    Values values;
    interpreter.evaluate(list({}), values);
    EXPECT_TRUE(values.empty());
}

TEST(Interpreter, SizeOfType)
{
    Fixture c;
    const Interpreter interpreter(c.valuation);
    const type_t boolRecord =
        Model::record({{"i", type_t::INT}, {"b", arrayOf(num(4), type_t::BOOL)}});
    // Adds up to 5: one each for p and l, nothing for the function f, and three for the channel
    // array q.
    frame_t processFrame = frame_t::createFrame();
    processFrame.addSymbol("p", type_t::INT, nullptr);
    processFrame.addSymbol("l", type_t::LOCATION, nullptr);
    processFrame.addSymbol("f", type_t::createFunction(frame_t::createFrame(), type_t::INT),
                           nullptr);
    processFrame.addSymbol("q", arrayOf(num(3), type_t::CHANNEL), nullptr);

    // Sizes count integers, not bytes. Types that hold no value, such as functions and type names,
    // count 0 rather than throw, so they can stand in a frame without shifting its other members.
    // The array of records is 2 * (1 + 4) = 10, and INT_MAX is the largest size accepted.
    const std::vector<std::tuple<const char*, type_t, int32_t>> sizes = {
        {"int", ranged(0, 3), 1},
        {"bool", type_t::BOOL, 1},
        {"clock", type_t::CLOCK, 1},
        {"channel", type_t::CHANNEL.setPrefix(true, prefix::URGENT), 1},
        {"location", type_t::LOCATION, 1},
        {"3 arrays of 2 integers", arrayOf(num(3), arrayOf(num(2), type_t::INT)), 6},
        {"array sized by a constant", arrayOf(id(c.N), type_t::CLOCK), 5},
        {"record with an array field", boolRecord, 5},
        {"array of records", arrayOf(num(2), boolRecord), 10},
        {"process", type_t::createProcess(processFrame), 5},
        {"largest array", arrayOf(num(INT_MAX), type_t::INT), INT_MAX},
        {"void", type_t::VOID_TYPE, 0},
        {"function", type_t::createFunction(frame_t::createFrame(), type_t::INT), 0},
        {"type name", type_t::createTypeName(type_t::INT), 0},
        {"empty type", type_t(), 0},
    };
    for (const auto& [what, type, size] : sizes) {
        SCOPED_TRACE(what);
        EXPECT_EQ(interpreter.sizeOfType(type), size);
    }

    // 2^30 integers fit on their own, but two such fields make 2^31, one more than INT_MAX. This
    // puts the overflow in the sum over fields rather than in a product.
    const type_t half = arrayOf(num(1 << 30), type_t::INT);
    // The products are chosen for what they would become in 32 bits: 65536 * 65536 wraps to 0,
    // 65536 * 32768 to INT_MIN, and 46341 squared is 2147488281, just past INT_MAX. The overflow
    // has to be caught before the result is narrowed. An array size of 0 is refused as well, also
    // when it is computed, as in N - 5.
    const std::vector<std::pair<const char*, type_t>> invalid = {
        {"size 0", arrayOf(num(0), type_t::INT)},
        {"negative size", arrayOf(num(-3), type_t::INT)},
        {"size 0 inside", arrayOf(num(2), arrayOf(binary(MINUS, id(c.N), num(5)), type_t::INT))},
        {"size from a variable", arrayOf(id(c.x), type_t::INT)},
        {"no size", arrayOf(expression_t(), type_t::INT)},
        {"65536 x 65536", arrayOf(num(65536), arrayOf(num(65536), type_t::INT))},
        {"2^31 integers", arrayOf(num(65536), arrayOf(num(32768), type_t::BOOL))},
        {"46341^2", arrayOf(num(46341), arrayOf(num(46341), type_t::INT))},
        {"two fields of 2^30", Model::record({{"u", half}, {"v", half}})},
        {"2^31 records",
         arrayOf(num(1 << 30), Model::record({{"u", type_t::INT}, {"v", type_t::INT}}))},
    };
    for (const auto& [what, type] : invalid) {
        SCOPED_TRACE(what);
        EXPECT_THROW(interpreter.sizeOfType(type), InterpreterException);
    }
    // Arrays of 2^31 elements cannot be indexed either.
    const symbol_t huge = c.bind(
        "huge", constant(arrayOf(num(65536), arrayOf(num(65536), type_t::INT))), list({num(0)}));
    // huge was bound after the first interpreter was built, so a second one is made from the
    // extended valuation.
    const Interpreter again(c.valuation);
    EXPECT_THROW(again.evaluate(subscript(id(huge), num(0))), InterpreterException);
}

TEST(Interpreter, RangeOfBoundExpressions)
{
    Fixture c;
    const Interpreter interpreter(c.valuation);
    EXPECT_EQ(interpreter.evaluate(std::make_pair(id(c.N), id(c.twiceN))), range_t(5, 10));
    EXPECT_EQ(interpreter.evaluate(ranged(-3, 3).getRange()), range_t(-3, 3));
    // The bounds are not compared with each other: a lower bound above the upper one neither
    // throws nor gets swapped, so callers have to deal with such a range.
    EXPECT_EQ(interpreter.evaluate(std::make_pair(num(4), num(2))), range_t(4, 2));
    EXPECT_THROW(interpreter.evaluate(std::make_pair(num(0), id(c.x))), InterpreterException);
    // Tried on either side, as one bound without a value is enough to fail the pair.
    EXPECT_THROW(interpreter.evaluate(std::make_pair(id(c.x), num(0))), InterpreterException);
    // Plain INT has no bounds that can be evaluated, unlike a type made with ranged().
    EXPECT_THROW(interpreter.evaluate(type_t::INT.getRange()), InterpreterException);
}

TEST(Interpreter, AddedBindingsNeverReplaceAndUnblockEarlierFailures)
{
    Model model;
    const symbol_t p = model.declare("p", type_t::INT);
    const symbol_t N = model.bind("N", constant(type_t::INT), num(5));
    // K depends on p, which has no value yet, so K fails until p is bound.
    const symbol_t K = model.bind("K", constant(type_t::INT), binary(PLUS, id(p), num(1)));
    Interpreter interpreter(model.valuation);
    // Both symbols are evaluated before anything is added, so that a remembered value and a
    // remembered failure exist when the valuation grows.
    EXPECT_EQ(interpreter.evaluate(id(N)), 5);
    EXPECT_THROW(interpreter.evaluate(id(K)), InterpreterException);

    // p is new and is taken, making K 4 + 1 = 5, so the earlier failure of K must not be kept. N
    // is already bound and stays 5, not 100. p is not declared constant: the binding alone gives
    // it a value.
    interpreter.addValuation({{p, num(4)}, {N, num(100)}});
    EXPECT_EQ(interpreter.evaluate(id(K)), 5);
    EXPECT_EQ(interpreter.evaluate(id(N)), 5);
    // N, K and p; the second entry for N added nothing.
    EXPECT_EQ(interpreter.getValuation().size(), 3u);
    EXPECT_EQ(interpreter.getValuation().at(N).getValue(), 5);
}

TEST(Interpreter, DoublingChainOfConstantsIsInstant)
{
    // a1 = 1, a(k+1) = a(k) + a(k): without sharing the value of each
    // constant this takes 2^k evaluations.
    Model model;
    // The vectors count from 0 and the names from 1, so a[i] holds a(i+1), whose value is 2^i
    // before wrapping.
    std::vector<symbol_t> a = {model.bind("a1", constant(type_t::INT), num(1))};
    // b1 = 3, b(k+1) = (b(k) + b(k)) / 2 stays 3: a size reached only through the chain.
    std::vector<symbol_t> b = {model.bind("b1", constant(type_t::INT), num(3))};
    // f1 = x, a variable: the whole chain fails, and must fail fast too.
    const symbol_t x = model.declare("x", ranged(0, 1));
    std::vector<symbol_t> f = {model.bind("f1", constant(type_t::INT), id(x))};
    // Each new constant names the one before it twice, which doubles the number of paths down to
    // the first while adding a single binding.
    for (int k = 2; k <= 60; ++k) {
        const std::string n = std::to_string(k);
        a.push_back(
            model.bind("a" + n, constant(type_t::INT), binary(PLUS, id(a.back()), id(a.back()))));
        b.push_back(model.bind("b" + n, constant(type_t::INT),
                               binary(DIV, binary(PLUS, id(b.back()), id(b.back())), num(2))));
        f.push_back(
            model.bind("f" + n, constant(type_t::INT), binary(PLUS, id(f.back()), id(f.back()))));
    }
    // Without memoisation these chains take 2^40 steps and never finish.
    const Interpreter interpreter(model.valuation);
    EXPECT_EQ(interpreter.evaluate(id(a[30])), 1 << 30);
    // 2^31 wraps to INT_MIN; the next doubling gives 0, and the chain stays there.
    EXPECT_EQ(interpreter.evaluate(id(a[31])), INT_MIN);
    EXPECT_EQ(interpreter.evaluate(id(a[39])), 0); // 2^39 wraps to 0
    EXPECT_EQ(interpreter.sizeOfType(arrayOf(id(b[59]), type_t::INT)), 3);
    // Failures have to be remembered like values. Otherwise the 2^59 paths from f[59] down to x
    // would be walked until the first throw of each is handled anew.
    EXPECT_THROW(interpreter.evaluate(id(f[59])), InterpreterException);
    // A fresh interpreter starts from nothing known.
    EXPECT_EQ(Interpreter(model.valuation).sizeOfType(arrayOf(id(b[39]), type_t::INT)), 3);
    EXPECT_THROW(Interpreter(model.valuation).evaluate(id(f[39])), InterpreterException);
}

TEST(Interpreter, DeepExpressionsAndLongChains)
{
    // Neither grows the call stack.
    constexpr int DEPTH = 100000, CHAIN = 50000;
    // Leans to the left: each addition has the whole earlier sum as its left operand, so the tree
    // is as deep as it is long. A recursive walk would need a frame per level.
    expression_t sum = num(1);
    for (int i = 1; i < DEPTH; ++i) {
        sum = binary(PLUS, sum, num(1));
    }
    Model model;
    // Here the depth lies in the bindings instead: c(i) is c(i-1) + 1, so its value is i, and each
    // expression is small.
    symbol_t last = model.bind("c0", constant(type_t::INT), num(0));
    for (int i = 1; i <= CHAIN; ++i) {
        last = model.bind("c" + std::to_string(i), constant(type_t::INT),
                          binary(PLUS, id(last), num(1)));
    }
    const Interpreter interpreter(model.valuation);
    EXPECT_EQ(interpreter.evaluate(sum), DEPTH);
    // The last constant is asked for first, so none of the others is known yet and the whole chain
    // has to be followed in one evaluation.
    EXPECT_EQ(interpreter.evaluate(id(last)), CHAIN);
}

} // namespace

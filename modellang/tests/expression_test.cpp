/*
 * Checks expression trees from the outside: the text they print, the symbol they denote, the
 * symbols they read, refer to or write, structural equality, cloning, and work on chains of 100000
 * levels. Most tests first build a scope of symbols, then a table whose rows pair a tree with the
 * expected answers, and loop over it. The trees come from the fixture helpers and the node
 * factories. Copies of an expression share one node, so a change through one is seen through the
 * other. The call rows also need function records that stay alive as long as their symbols are
 * used.
 */
#include "modellang/expression.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <sstream>
#include <string>

#include "modellang/system.h"
#include "modellang/tests/expression_fixture.h"

using namespace ORKA;
using namespace ORKA::Constants;
using namespace fixture;

namespace {

// A scope with the symbols the tables below refer to.
struct Names
{
    // Three separate frames: frame is the scope itself, fields holds the record's members and
    // processFrame the process's, so fld, other and loc are reached through a dot and not as plain
    // names of the scope.
    frame_t frame = frame_t::createFrame();
    frame_t fields = frame_t::createFrame();
    frame_t processFrame = frame_t::createFrame();
    symbol_t a, b, c, d, e, x, y, i, j, m, g, ch, s, rs, P, f, v;
    symbol_t fld, other, loc;

    Names()
    {
        // These ten are plain int symbols, although the tables also subscript a and synchronise on
        // c. Such rows check the shape of a tree and its symbols and do not need a fitting type.
        const std::pair<symbol_t*, const char*> integers[] = {
            {&a, "a"}, {&b, "b"}, {&c, "c"}, {&d, "d"}, {&e, "e"},
            {&x, "x"}, {&y, "y"}, {&i, "i"}, {&j, "j"}, {&g, "g"}};
        for (const auto& [sym, name] : integers) {
            *sym = frame.addSymbol(name, type_t::INT, nullptr);
        }
        // Two nested arrays of two, so that m[i][j] subscripts twice before an int is reached.
        m = frame.addSymbol(
            "m", type_t::createArray(num(2), type_t::createArray(num(2), type_t::INT)), nullptr);
        ch = frame.addSymbol("ch", type_t::createArray(num(2), type_t::CHANNEL), nullptr);
        fld = fields.addSymbol("fld", type_t::INT, nullptr);
        other = fields.addSymbol("other", type_t::BOOL, nullptr);
        // Members are numbered in the order they were added, fld 0 and other 1, and both are in
        // the frame before the record type is made from it. Index 2 is therefore the first one out
        // of range.
        const type_t record = type_t::createRecord(fields);
        s = frame.addSymbol("s", record, nullptr);
        // An array of the same record, for places that mix a subscript and a member, such as
        // rs[i].other.
        rs = frame.addSymbol("rs", type_t::createArray(num(3), record), nullptr);
        loc = processFrame.addSymbol("loc", type_t::LOCATION, nullptr);
        P = frame.addSymbol("P", type_t::createProcess(processFrame), nullptr);
        // The parameter frame is empty and there is no record, yet the tables call f with none,
        // one or two arguments: building and printing a call does not match arguments against
        // parameters.
        f = frame.addSymbol("f", type_t::createFunction(frame_t::createFrame(), type_t::INT),
                            nullptr);
        v = frame.addSymbol("v", type_t::INT, nullptr);
    }
};

// Takes the direction as an int so that a row can pass a value such as 7, which is neither sending
// nor receiving and must print the channel with no mark after it.
expression_t sync(expression_t channel, int direction)
{
    return expression_t::createSync(position_t(), channel,
                                    static_cast<synchronisation_t>(direction));
}

// Builds a node from its kind alone, without handing it operands. The int parameter admits numbers
// used without an enumerator, such as 524. A kind that has operands still gets its slots, but they
// stay empty.
expression_t nullary(int kind)
{
    return expression_t(static_cast<kind_t>(kind), position_t());
}

// Prints each tree with toString in both modes and through the stream operator. Besides ordinary
// trees the table holds empty expressions, null symbols, member indexes out of range and
// unprintable kinds, for which printing must still return a text and not fail.
TEST(ExpressionText, GoldenTable)
{
    Names n;
    const expression_t a = id(n.a), b = id(n.b), c = id(n.c), d = id(n.d), e = id(n.e);
    const expression_t x = id(n.x), y = id(n.y), i = id(n.i), j = id(n.j);
    const expression_t s = id(n.s);
    // The record has members 0 and 1, so -1 and 2 lie just outside on either side. Both print the
    // record and the dot but no member name.
    const expression_t unknownMember =
        expression_t::createDot(position_t(), s, -1, type_t::UNKNOWN);
    const expression_t beyondMember = expression_t::createDot(position_t(), s, 2, type_t::UNKNOWN);

    struct Case
    {
        expression_t tree;
        const char* plain;
        const char* assignmentForm; // null when equal to the plain text
    };
    // A left operand of a binary operator gets parentheses when it binds more loosely than its
    // parent, a right operand also when it binds equally. With PLUS at 70 and MULT at 80, a sum
    // under MULT prints as (a + b) * c; a + (b + c) keeps its parentheses because both are 70, and
    // a + b + c needs none. Commas nested in a comma are the exception and print flat. A
    // conditional inside a conditional is enclosed even as the condition. A member access on an
    // int prints nothing, not even its operand, which leaves " + b" for the sum.
    const Case cases[] = {
        // Precedence and parentheses: right operands of equal precedence get them.
        {binary(PLUS, a, binary(PLUS, b, c)), "a + (b + c)", nullptr},
        {binary(PLUS, binary(PLUS, a, b), c), "a + b + c", nullptr},
        {binary(MULT, binary(PLUS, a, b), c), "(a + b) * c", nullptr},
        {binary(MINUS, binary(MINUS, a, b), c), "a - b - c", nullptr},
        {binary(MINUS, a, binary(MINUS, b, c)), "a - (b - c)", nullptr},
        {binary(PLUS, a, binary(MULT, b, c)), "a + b * c", nullptr},
        {binary(MULT, a, binary(PLUS, b, c)), "a * (b + c)", nullptr},
        {binary(DIV, binary(MULT, a, b), binary(MOD, c, d)), "a * b / (c % d)", nullptr},
        {binary(MIN, a, binary(MAX, b, c)), "a <? (b >? c)", nullptr},
        {binary(LT, binary(PLUS, a, num(1)), b), "a + 1 < b", nullptr},
        {binary(EQ, binary(LT, a, b), c), "a < b == c", nullptr},
        {binary(AND, binary(OR, a, b), c), "(a || b) && c", nullptr},
        {binary(OR, binary(AND, a, b), c), "a && b || c", nullptr},
        {binary(BIT_AND, binary(BIT_OR, a, b), binary(BIT_XOR, c, d)), "(a | b) & (c ^ d)",
         nullptr},
        {binary(BIT_LSHIFT, a, binary(BIT_RSHIFT, b, c)), "a << (b >> c)", nullptr},
        {binary(ASSIGN, x, binary(ASSIGN, y, num(1))), "x = (y = 1)", "x := (y := 1)"},
        {binary(ASSPLUS, x, binary(ASSIGN, y, num(1))), "x += (y = 1)", "x += (y := 1)"},
        {binary(ASSIGN, x, binary(COMMA, a, b)), "x = (a, b)", "x := (a, b)"},
        {binary(COMMA, assign(x, num(1)), assign(y, num(2))), "x = 1, y = 2", "x := 1, y := 2"},
        {binary(COMMA, binary(COMMA, a, b), binary(COMMA, c, d)), "a, b, c, d", nullptr},
        {assign(x, list({num(1)})), "x = ({ 1 })", "x := ({ 1 })"},
        // Unary operators.
        {unary(NOT, binary(AND, a, b)), "!(a && b)", nullptr},
        {unary(NOT, unary(NOT, a)), "!!a", nullptr},
        {unary(UNARY_MINUS, unary(UNARY_MINUS, x)), "--x", nullptr},
        {unary(UNARY_MINUS, binary(PLUS, a, b)), "-(a + b)", nullptr},
        {unary(UNARY_MINUS, num(-5)), "--5", nullptr},
        {unary(POSTINCREMENT, x), "x++", nullptr},
        {unary(PREINCREMENT, x), "++x", nullptr},
        {unary(POSTDECREMENT, x), "x--", nullptr},
        {unary(PREDECREMENT, x), "--x", nullptr},
        {unary(POSTINCREMENT, index(a, i)), "a[i]++", nullptr},
        {unary(PREDECREMENT, binary(PLUS, a, b)), "--(a + b)", nullptr},
        {unary(POSTDECREMENT, unary(UNARY_MINUS, a)), "(-a)--", nullptr},
        {unary(RATE, x), "x'", nullptr},
        {unary(RATE, binary(PLUS, a, b)), "a + b'", nullptr},
        // Conditionals.
        {ifThenElse(c, a, ifThenElse(d, b, e)), "c ? a : (d ? b : e)", nullptr},
        {ifThenElse(ifThenElse(c, a, b), d, e), "(c ? a : b) ? d : e", nullptr},
        {ifThenElse(binary(OR, a, b), a, b), "a || b ? a : b", nullptr},
        {ifThenElse(c, assign(x, num(1)), assign(y, num(2))), "c ? (x = 1) : (y = 2)",
         "c ? (x := 1) : (y := 2)"},
        // Subscripts, members, calls, lists, synchronisations, leaves.
        {index(a, binary(PLUS, i, num(1))), "a[i + 1]", nullptr},
        {index(index(id(n.m), i), j), "m[i][j]", nullptr},
        {index(binary(PLUS, a, b), i), "(a + b)[i]", nullptr},
        {dot(s, "fld"), "s.fld", nullptr},
        {dot(index(id(n.rs), i), "other"), "rs[i].other", nullptr},
        {dot(id(n.P), "loc"), "P.loc", nullptr},
        {unary(PREINCREMENT, dot(s, "fld")), "++s.fld", nullptr},
        {expression_t::createDot(position_t(), a, 0, type_t::INT), "", nullptr},
        {binary(PLUS, expression_t::createDot(position_t(), a, 0, type_t::INT), b), " + b",
         nullptr},
        {unknownMember, "s.", nullptr},
        {beyondMember, "s.", nullptr},
        {call(n.f, {x, num(1)}), "f(x, 1)", nullptr},
        {call(n.f, {}), "f()", nullptr},
        {call(n.f, {assign(x, num(1)), binary(COMMA, a, b)}), "f(x = 1, a, b)", "f(x := 1, a, b)"},
        {binary(MULT, call(n.f, {a}), b), "f(a) * b", nullptr},
        {list({num(1), num(2)}), "{ 1, 2 }", nullptr},
        {list({list({num(1), num(2)}), num(3)}), "{ { 1, 2 }, 3 }", nullptr},
        {sync(id(n.c), SYNC_SEND), "c!", nullptr},
        {sync(id(n.c), SYNC_RECEIVE), "c?", nullptr},
        {sync(id(n.c), 7), "c", nullptr},
        {sync(index(id(n.ch), binary(PLUS, i, num(1))), SYNC_SEND), "ch[i + 1]!", nullptr},
        {expression_t::createDeadlock(position_t()), "deadlock", nullptr},
        {binary(AND, expression_t::createDeadlock(position_t()), a), "deadlock && a", nullptr},
        {num(-5), "-5", nullptr},
        {num(INT_MIN), "-2147483648", nullptr},
        {num(2147483647), "2147483647", nullptr},
        {id(symbol_t()), "", nullptr},
        {expression_t(), "", nullptr},
        // Kinds that print nothing.
        {nullary(EF), "", nullptr},
        {nullary(AG), "", nullptr},
        {binary(LEADSTO, a, b), "", nullptr},
        {nullary(524), "", nullptr},
        {binary(static_cast<kind_t>(999), a, b), "", nullptr},
        {binary(PLUS, a, nullary(EG)), "a + ()", nullptr},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message by its expected text, since the assertions below are
        // the same lines for every row.
        SCOPED_TRACE(c.plain);
        EXPECT_EQ(c.tree.toString(false), c.plain);
        // A null second text means that the assignment mode changes nothing, so the plain text is
        // expected again. A row with an ASSIGN anywhere in its tree needs the second text, even if
        // the ASSIGN is only an operand or an argument.
        EXPECT_EQ(c.tree.toString(true), c.assignmentForm ? c.assignmentForm : c.plain);
        // The stream operator must agree with the plain mode, so an assignment comes out as = and
        // not as :=.
        std::ostringstream out;
        out << c.tree;
        EXPECT_EQ(out.str(), c.plain);
    }
}

// Puts every operator between the same two identifiers, so the texts differ in the operator alone
// and no parentheses can arise.
TEST(ExpressionText, EveryInfixOperator)
{
    Names n;
    struct Case
    {
        kind_t kind;
        const char* text;
    };
    const Case cases[] = {
        {PLUS, "a + b"},        {MINUS, "a - b"},       {MULT, "a * b"},        {DIV, "a / b"},
        {MOD, "a % b"},         {BIT_AND, "a & b"},     {BIT_OR, "a | b"},      {BIT_XOR, "a ^ b"},
        {BIT_LSHIFT, "a << b"}, {BIT_RSHIFT, "a >> b"}, {AND, "a && b"},        {OR, "a || b"},
        {MIN, "a <? b"},        {MAX, "a >? b"},        {LT, "a < b"},          {LE, "a <= b"},
        {EQ, "a == b"},         {NEQ, "a != b"},        {GE, "a >= b"},         {GT, "a > b"},
        {ASSIGN, "a = b"},      {ASSPLUS, "a += b"},    {ASSMINUS, "a -= b"},   {ASSDIV, "a /= b"},
        {ASSMOD, "a %= b"},     {ASSMULT, "a *= b"},    {ASSAND, "a &= b"},     {ASSOR, "a |= b"},
        {ASSXOR, "a ^= b"},     {ASSLSHIFT, "a <<= b"}, {ASSRSHIFT, "a >>= b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(binary(c.kind, id(n.a), id(n.b)).toString(false), c.text);
    }
    // The assignment mode respells ASSIGN as := but leaves a compound assignment such as += as it
    // is.
    EXPECT_EQ(binary(ASSIGN, id(n.a), id(n.b)).toString(true), "a := b");
    EXPECT_EQ(binary(ASSPLUS, id(n.a), id(n.b)).toString(true), "a += b");
}

// A larger number binds tighter. These numbers decide the parentheses in the printed texts:
// BIT_AND at 37 above BIT_OR at 30 is why (a | b) & (c ^ d) keeps its first pair. Changing one of
// them changes printed models, so the golden table has to be looked at together with this one.
TEST(ExpressionText, PrecedenceTable)
{
    struct Case
    {
        // An int and not kind_t, because the last rows use bare numbers. They expect 0, whereas
        // EF, LEADSTO and LIST have -1 and so rank below even those.
        int kind;
        int precedence;
    };
    const Case cases[] = {{PLUS, 70},
                          {MULT, 80},
                          {BIT_AND, 37},
                          {BIT_OR, 30},
                          {BIT_XOR, 35},
                          {BIT_LSHIFT, 60},
                          {AND, 25},
                          {OR, 20},
                          {MIN, 55},
                          {RATE, 100},
                          {LT, 50},
                          {EQ, 40},
                          {NOT, 90},
                          {ASSRSHIFT, 10},
                          {EF, -1},
                          {LEADSTO, -1},
                          {IDENTIFIER, 110},
                          {CONSTANT_VALUE, 110},
                          {ARRAY_INDEX, 100},
                          {UNARY_MINUS, 90},
                          {LIST, -1},
                          {DOT, 100},
                          {INLINEIF, 15},
                          {COMMA, 5},
                          {SYNC, 0},
                          {DEADLOCK, 110},
                          {FUNCALL, 110},
                          {524, 0},
                          {15, 0}};
    for (const Case& c : cases) {
        // The static function and the member must agree. The member is asked on a node made from
        // the kind alone, so its answer cannot depend on operands.
        EXPECT_EQ(expression_t::getPrecedence(static_cast<kind_t>(c.kind)), c.precedence) << c.kind;
        EXPECT_EQ(nullary(c.kind).getPrecedence(), c.precedence) << c.kind;
    }
}

// Pins down what each factory stores: type, value, symbol, position and number and order of
// children. Other code indexes children by these positions, so a reordering must show up here.
TEST(ExpressionFactories, FieldsAndChildren)
{
    Names n;
    // Four different numbers, so that a mixed-up component is noticed. The first is the first line
    // and the last is the last column.
    const position_t where(2, 3, 4, 5);
    const expression_t literal = expression_t::createConstant(where, 42);
    EXPECT_EQ(literal.getKind(), CONSTANT_VALUE);
    EXPECT_EQ(literal.getValue(), 42);
    EXPECT_EQ(literal.getType(), type_t::INT);
    EXPECT_EQ(literal.getSize(), 0u);
    EXPECT_EQ(literal.getPosition().first_line, 2);
    EXPECT_EQ(literal.getPosition().last_column, 5);

    EXPECT_EQ(id(n.s).getType(), n.s.getType());
    // An identifier made from a null symbol is allowed and takes the unknown type, as there is no
    // symbol to take one from.
    EXPECT_EQ(id(symbol_t()).getType(), type_t::UNKNOWN);
    EXPECT_EQ(id(n.s).getSymbol(), n.s);

    const expression_t callWithTwo = call(n.f, {id(n.a), num(1)});
    EXPECT_EQ(callWithTwo.getKind(), FUNCALL);
    // The value of a call counts its children with the callee: one callee and two arguments give
    // 3. A list has no callee, so three elements give 3 as well.
    EXPECT_EQ(callWithTwo.getValue(), 3);
    EXPECT_EQ(callWithTwo.getSize(), 3u);
    // The callee is child 0, which moves the arguments up by one: the second argument, 1, is child
    // 2.
    EXPECT_EQ(callWithTwo[0].getSymbol(), n.f);
    EXPECT_EQ(callWithTwo[2].getValue(), 1);

    const expression_t elements = list({num(1), num(2), num(3)});
    EXPECT_EQ(elements.getSize(), 3u);
    EXPECT_EQ(elements.getValue(), 3);

    const expression_t channel = id(n.c);
    const expression_t send = expression_t::createSync(where, channel, SYNC_SEND);
    EXPECT_EQ(send.getSync(), SYNC_SEND);
    // A synchronisation is given no type. It equals a default type_t, and asking that for its base
    // is allowed and answers UNKNOWN.
    EXPECT_EQ(send.getType(), type_t());
    EXPECT_EQ(send.getType().getBase(), type_t::UNKNOWN);
    // Operator == on expressions compares node identity, so this shows that the factory keeps the
    // very node it was handed and makes no copy of it.
    EXPECT_EQ(send[0], channel);

    EXPECT_EQ(expression_t::createDeadlock(where).getType(), type_t::CONSTRAINT);
    EXPECT_EQ(expression_t::createDeadlock(where).getSize(), 0u);

    const expression_t member = dot(id(n.s), "other");
    // other is the second member added, hence index 1, and the access takes that member's type and
    // not the record's.
    EXPECT_EQ(member.getIndex(), 1);
    EXPECT_EQ(member.getType(), type_t::BOOL);

    const expression_t choice = ifThenElse(id(n.c), id(n.a), id(n.b));
    EXPECT_EQ(choice.getSize(), 3u);
    // The children of a conditional are condition, then, else in that order, so child 2 is b.
    EXPECT_EQ(choice[2].getSymbol(), n.b);
    const expression_t sum = binary(PLUS, id(n.a), id(n.b));
    EXPECT_EQ(sum.getSize(), 2u);
    EXPECT_EQ(sum.get(1).getSymbol(), n.b);
    EXPECT_EQ(unary(NOT, id(n.a)).getSize(), 1u);

    // A default expression has no node. It can still be asked for its size, and the answer is 0.
    EXPECT_TRUE(expression_t().empty());
    EXPECT_EQ(expression_t().getSize(), 0u);
    // Without operands the kind alone fixes the number of slots: PLUS has two, both there and both
    // empty. They can be read and assigned, and value and type start as 0 and the default type.
    const expression_t fresh(PLUS, where);
    EXPECT_EQ(fresh.getSize(), 2u);
    EXPECT_TRUE(fresh[0].empty());
    EXPECT_EQ(fresh.getValue(), 0);
    EXPECT_EQ(fresh.getType(), type_t());
}

// Copying an expression copies a handle and not the node. Code that edits a tree must therefore
// reckon with other holders seeing the edit; clone is the way to get a node of one's own.
TEST(ExpressionNodes, SharedAndChangeable)
{
    Names n;
    expression_t sum = binary(PLUS, id(n.a), id(n.b));
    const expression_t alias = sum;
    sum.setType(type_t::BOOL);
    EXPECT_EQ(alias.getType(), type_t::BOOL);
    // Operator [] gives access to the slot in the shared node, so replacing a child through sum
    // turns alias into a + 7 too.
    sum[1] = num(7);
    EXPECT_EQ(alias.toString(), "a + 7");
    EXPECT_TRUE(alias == sum);
    // The order must be strict for use in sorted containers: two handles to one node are never
    // less than each other. An empty expression does not sort before a node either.
    EXPECT_FALSE(alias < sum);
    EXPECT_FALSE(expression_t() < sum);

    // Assignment through a handle reached from the old node.
    expression_t chain = binary(PLUS, binary(PLUS, id(n.a), id(n.b)), id(n.c));
    // The handle on the right lives inside the node that chain is about to let go. Assignment has
    // to take hold of the child first; if it released the old node before that, the child would
    // vanish with it.
    chain = chain[0];
    EXPECT_EQ(chain.toString(), "a + b");
    const expression_t& sameChain = chain;
    // Self-assignment through a reference. Releasing first would destroy the node when this is its
    // last handle.
    chain = sameChain;
    EXPECT_EQ(chain.toString(), "a + b");
    // The same hazard as with [0] above, this time through get and for the right child.
    chain = chain.get(1);
    EXPECT_EQ(chain.toString(), "b");
}

// Function records for the call rows: `byRef(int& p)`, `byConstRef(const
// int& p)` whose body changes g, and `byValue(int p)`.
struct Calls : Names
{
    // The symbols made below keep the addresses of these records, so an object of this type must
    // stay in place and alive while its symbols are analysed. A copy would have symbols that still
    // point into the first object.
    function_t byRefRecord, byConstRefRecord, byValueRecord;
    variable_t variableRecord;
    symbol_t byRef, byConstRef, byValue, writesNothing, notAFunction, nullRecord;

    // Declares a function with a single parameter p. Whether that parameter's type is a constant
    // reference, a plain reference or a value decides if a call counts as writing its argument;
    // the record tells what the body writes.
    symbol_t function(const char* name, type_t parameterType, function_t* record)
    {
        frame_t parameters = frame_t::createFrame();
        parameters.addSymbol("p", parameterType, nullptr);
        return frame.addSymbol(name, type_t::createFunction(parameters, type_t::VOID_TYPE), record);
    }

    Calls()
    {
        // setPrefix returns a new type, so the constant variant can be derived from this one while
        // byRef and nullRecord go on using the plain reference.
        const type_t reference = type_t::INT.setPrefix(true, prefix::REFERENCE);
        byRef = function("byRef", reference, &byRefRecord);
        byConstRef =
            function("byConstRef", reference.setPrefix(true, prefix::CONSTANT), &byConstRefRecord);
        // The frame holds a pointer to the record, so filling it after the symbol was added still
        // reaches the analyses.
        byConstRefRecord.changes.insert(g);
        byValue = function("byValue", type_t::INT, &byValueRecord);
        // A function type without record, as a parameter would be.
        nullRecord = function("nullRecord", reference, nullptr);
        // A variable used as a callee: its record is no function record.
        notAFunction = frame.addSymbol("w", type_t::INT, &variableRecord);
        variableRecord.symbol = notAFunction;
    }
};

// Joins the names in the order of the set, so equal sets give equal texts and a failure shows
// readable names. It tells symbols apart by name only, which suffices because the symbols in one
// expected set have different names.
std::string names(const std::set<symbol_t>& symbols)
{
    std::string text;
    for (const symbol_t& s : symbols) {
        text += (text.empty() ? "" : " ") + s.getName();
    }
    return text;
}

// Asks for the one symbol that an expression denotes as a place. Expressions that yield a mere
// value, such as sums, constants and calls, answer with a null symbol.
TEST(ExpressionAnalyses, GetSymbol)
{
    Names n;
    struct Case
    {
        expression_t tree;
        symbol_t expected;
    };
    // A subscript leads to the array and a dot to the member, not to the record. ++x and x = 1
    // still denote x, whereas x++ yields the old value and denotes nothing. A conditional answers
    // with its first choice, a comma with its right side. Member access with an index out of
    // range, or on something without members, gives the null symbol.
    const Case cases[] = {
        {id(n.x), n.x},
        {index(id(n.a), id(n.i)), n.a},
        {index(index(id(n.m), id(n.i)), id(n.j)), n.m},
        {dot(id(n.s), "fld"), n.fld},
        {dot(index(id(n.rs), id(n.i)), "other"), n.other},
        {expression_t::createDot(position_t(), id(n.s), -1, type_t::UNKNOWN), symbol_t()},
        {expression_t::createDot(position_t(), id(n.s), 5, type_t::UNKNOWN), symbol_t()},
        {expression_t::createDot(position_t(), id(n.a), 0, type_t::UNKNOWN), symbol_t()},
        {unary(POSTINCREMENT, id(n.x)), symbol_t()},
        {unary(POSTDECREMENT, id(n.x)), symbol_t()},
        {unary(PREINCREMENT, id(n.x)), n.x},
        {unary(PREDECREMENT, index(id(n.a), id(n.i))), n.a},
        {assign(id(n.x), num(1)), n.x},
        {binary(ASSRSHIFT, id(n.y), num(1)), n.y},
        {ifThenElse(id(n.c), id(n.a), id(n.b)), n.a},
        {binary(COMMA, id(n.a), id(n.b)), n.b},
        {sync(index(id(n.ch), id(n.i)), SYNC_SEND), n.ch},
        {call(n.f, {id(n.x)}), symbol_t()},
        {num(5), symbol_t()},
        {binary(PLUS, id(n.a), id(n.b)), symbol_t()},
        {unary(UNARY_MINUS, id(n.a)), symbol_t()},
        {expression_t(), symbol_t()},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        // The row number goes into the message because the trees alone can look alike, as the two
        // with a bad member index do.
        EXPECT_EQ(cases[k].tree.getSymbol(), cases[k].expected) << k << ": " << cases[k].tree;
    }
}

// Contrasts two questions: whether an expression can stand for one of the symbols as a place, and
// whether it mentions one of them in being evaluated.
TEST(ExpressionAnalyses, ReadsAndPlaces)
{
    Calls n;
    struct Case
    {
        expression_t tree;
        std::set<symbol_t> symbols;
        bool isReferenceTo;
        bool dependsOn;
    };
    // For c ? a : b both a and b are possible places, though getSymbol names just a; c is only
    // read. In a[i] the place is a, while i is read. For s.fld both s and fld count as places, but
    // only s as a dependency. An assignment depends on its target as well as on its right side.
    const Case cases[] = {
        {id(n.x), {n.x}, true, true},
        {id(n.x), {n.y}, false, false},
        {ifThenElse(id(n.c), id(n.a), id(n.b)), {n.b}, true, true},
        {ifThenElse(id(n.c), id(n.a), id(n.b)), {n.a}, true, true},
        {ifThenElse(id(n.c), id(n.a), id(n.b)), {n.c}, false, true},
        {unary(POSTINCREMENT, id(n.x)), {n.x}, false, true},
        {unary(PREINCREMENT, id(n.x)), {n.x}, true, true},
        {index(id(n.a), id(n.i)), {n.a}, true, true},
        {index(id(n.a), id(n.i)), {n.i}, false, true},
        {dot(id(n.s), "fld"), {n.s}, true, true},
        {dot(id(n.s), "fld"), {n.fld}, true, false},
        {dot(id(n.s), "fld"), {n.other}, false, false},
        {expression_t::createDot(position_t(), id(n.s), -1, type_t::UNKNOWN),
         {n.fld},
         false,
         false},
        {binary(COMMA, id(n.a), id(n.b)), {n.a}, false, true},
        {binary(COMMA, id(n.a), id(n.b)), {n.b}, true, true},
        {assign(id(n.x), id(n.y)), {n.x}, true, true},
        {assign(id(n.x), id(n.y)), {n.y}, false, true},
        {binary(PLUS, id(n.a), id(n.b)), {n.b}, false, true},
        {call(n.byConstRef, {id(n.x)}), {n.byConstRef}, false, true},
        {call(n.byConstRef, {id(n.x)}), {n.g}, false, false}, // the body's reads do not count
        {num(5), {n.x}, false, false},
        {expression_t(), {n.x}, false, false},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        // Text and symbols are both needed to find a row, since several rows ask about different
        // symbols in the same tree.
        SCOPED_TRACE(std::to_string(k) + ": " + c.tree.toString() + " / " + names(c.symbols));
        EXPECT_EQ(c.tree.isReferenceTo(c.symbols), c.isReferenceTo);
        EXPECT_EQ(c.tree.dependsOn(c.symbols), c.dependsOn);
    }
}

// Both analyses look for writes anywhere in the tree, not just at its root: y + (x = 1) writes x.
// changesVariable tests for given symbols, collectPossibleWrites gathers them, and each row holds
// the two to the same answer.
TEST(ExpressionAnalyses, ChangesAndWrites)
{
    Calls n;
    const expression_t x = id(n.x), y = id(n.y);
    struct Case
    {
        expression_t tree;
        std::set<symbol_t> changed;   // changesVariable answers true for each alone
        std::set<symbol_t> unchanged; // and false for each of these alone
        std::set<symbol_t> writes;    // collectPossibleWrites from an empty set
    };
    // In byRef(a[i]) the parameter is a plain reference, so the place a is recorded and i is not.
    // In byConstRef(x) the argument is spared, but g comes in from the record's changes. With
    // nullRecord there is no record to read and the parameter's type alone makes x written.
    const Case cases[] = {
        {assign(x, num(1)), {n.x}, {n.y}, {n.x}},
        {binary(PLUS, y, assign(x, num(1))), {n.x}, {n.y}, {n.x}},
        {assign(x, assign(y, num(1))), {n.x, n.y}, {n.a}, {n.x, n.y}},
        {binary(PLUS, unary(POSTINCREMENT, x), unary(PREDECREMENT, y)),
         {n.x, n.y},
         {n.a},
         {n.x, n.y}},
        {assign(index(id(n.a), id(n.i)), id(n.b)), {n.a}, {n.i, n.b}, {n.a}},
        // A member write records the member and (fault mended) the record.
        {binary(ASSPLUS, dot(id(n.s), "fld"), num(1)), {n.s, n.fld}, {n.other}, {n.s, n.fld}},
        {assign(dot(index(id(n.rs), id(n.i)), "other"), num(1)),
         {n.rs, n.other},
         {n.i},
         {n.rs, n.other}},
        // A conditional target records both choices (fault mended).
        {assign(ifThenElse(id(n.c), id(n.a), id(n.g)), num(1)), {n.a, n.g}, {n.c}, {n.a, n.g}},
        // Calls: a non-constant reference parameter, a constant one whose
        // body changes g, a value parameter.
        {call(n.byRef, {y}), {n.y}, {n.x}, {n.y}},
        {call(n.byRef, {index(id(n.a), id(n.i))}), {n.a}, {n.i}, {n.a}},
        {call(n.byConstRef, {x}), {n.g}, {n.x}, {n.g}},
        {call(n.byValue, {x}), {}, {n.x}, {}},
        {call(n.byRef, {}), {}, {n.x}, {}}, // fewer arguments than parameters
        {call(n.nullRecord, {x}), {n.x}, {n.y}, {n.x}},
        // A callee that is no function (fault mended): no record is read.
        {call(n.notAFunction, {x}), {}, {n.x, n.notAFunction}, {}},
        {expression_t::createNary(position_t(), FUNCALL, {id(symbol_t()), x}, type_t::VOID_TYPE),
         {},
         {n.x},
         {}},
        {binary(PLUS, x, y), {}, {n.x, n.y}, {}},
        {expression_t(), {}, {n.x}, {}},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        SCOPED_TRACE(std::to_string(k) + ": " + c.tree.toString());
        // Each symbol is asked about alone. With the whole set at once, one symbol that is found
        // would hide another that is missed.
        for (const symbol_t& sym : c.changed) {
            EXPECT_TRUE(c.tree.changesVariable({sym})) << sym.getName();
        }
        for (const symbol_t& sym : c.unchanged) {
            EXPECT_FALSE(c.tree.changesVariable({sym})) << sym.getName();
        }
        // Starts empty, so the result is exactly what this tree contributes and nothing from
        // earlier rows.
        std::set<symbol_t> writes;
        c.tree.collectPossibleWrites(writes);
        EXPECT_EQ(names(writes), names(c.writes));
    }
    // Collecting adds to what the set holds.
    std::set<symbol_t> writes = {n.e};
    // e is not part of the tree, so it can only be in the result if the call left the earlier
    // content in place.
    assign(x, num(1)).collectPossibleWrites(writes);
    EXPECT_EQ(names(writes), "e x");
}

// Unlike ==, equal compares two trees node by node.
TEST(ExpressionAnalyses, StructuralEquality)
{
    Names n;
    const expression_t sum = binary(PLUS, id(n.a), id(n.b));
    // Built separately from sum, with its own leaves, another type and another position.
    const expression_t sameSum =
        expression_t::createBinary(position_t(7, 7, 7, 9), PLUS, id(n.a), id(n.b), type_t::BOOL);
    struct Case
    {
        expression_t left, right;
        bool equal;
    };
    // Kind, symbols, constant values, member index, synchronisation direction, number of children
    // and their order all count, so a + b differs from b + a. Two empty expressions are equal,
    // also as operands, but an empty operand is not the same as the constant 0. Empty is tried on
    // the left and on the right because either side may lack a node.
    const Case cases[] = {
        {sum, sum, true},
        {sum, sameSum, true}, // types and positions are ignored
        {sum, binary(MINUS, id(n.a), id(n.b)), false},
        {sum, binary(PLUS, id(n.a), id(n.c)), false},
        {sum, binary(PLUS, id(n.b), id(n.a)), false},
        {num(1), num(1), true},
        {num(1), num(2), false},
        {call(n.f, {id(n.x)}), call(n.f, {id(n.x)}), true},
        {call(n.f, {id(n.x)}), call(n.f, {id(n.x), id(n.y)}), false},
        {dot(id(n.s), "fld"), dot(id(n.s), "other"), false},
        {sync(id(n.c), SYNC_SEND), sync(id(n.c), SYNC_RECEIVE), false},
        {list({num(1), sum}), list({num(1), sameSum}), true},
        {expression_t(), expression_t(), true},
        {expression_t(), sum, false},
        {sum, expression_t(), false},
        {binary(PLUS, sum, expression_t()), binary(PLUS, sameSum, expression_t()), true},
        {binary(PLUS, sum, expression_t()), binary(PLUS, sameSum, num(0)), false},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        EXPECT_EQ(cases[k].left.equal(cases[k].right), cases[k].equal) << k;
    }
}

// A clone has a node of its own but shares the children below it. Replacing a child of the clone
// is private to it; changing something inside a shared child would show in both trees.
TEST(ExpressionAnalyses, CloneCopiesOneLevel)
{
    Names n;
    const expression_t original = expression_t::createBinary(
        position_t(1, 2, 3, 4), PLUS, id(n.a), binary(MULT, id(n.b), id(n.c)), type_t::INT);
    expression_t copy = original.clone();
    EXPECT_FALSE(copy == original);
    EXPECT_TRUE(copy.equal(original));
    EXPECT_EQ(copy.getKind(), PLUS);
    EXPECT_EQ(copy.getType(), type_t::INT);
    EXPECT_EQ(copy.getPosition().last_line, 3);
    // With ==, which tests identity, this proves that the children are shared and not merely
    // equal.
    EXPECT_TRUE(copy[0] == original[0]);
    EXPECT_TRUE(copy[1] == original[1]);
    copy[0] = num(9); // rewriting the copy leaves the original alone
    EXPECT_EQ(copy.toString(), "9 + b * c");
    EXPECT_EQ(original.toString(), "a + b * c");

    // What a node holds besides its children must be copied too: the symbol of an identifier, the
    // index of a member access, the argument list of a call.
    const expression_t identifier = id(n.x);
    EXPECT_EQ(identifier.clone().getSymbol(), n.x);
    const expression_t member = dot(id(n.s), "other");
    EXPECT_EQ(member.clone().getIndex(), 1);
    const expression_t args = call(n.f, {num(1), num(2)});
    EXPECT_EQ(args.clone().toString(), "f(1, 2)");
}

// Printing, analysing, comparing and releasing a tree must not use the call stack in step with its
// depth. With one call per level, chains this long could exhaust the stack.
TEST(ExpressionDepth, LongChainsNeedNoRecursion)
{
    Names n;
    const int length = 100000;
    std::set<symbol_t> written;
    std::string expected = "x";
    expression_t leftDeep = id(n.x);
    expression_t rightDeep = id(n.y);
    expression_t unaryChain = id(n.a);
    // Grows three shapes at once, deep on the left, deep on the right and with single operands,
    // since a walk may cope with one shape and still recurse on another.
    for (int k = 0; k < length; ++k) {
        leftDeep = binary(PLUS, leftDeep, num(1));
        rightDeep = binary(ASSIGN, id(n.b), rightDeep);
        unaryChain = unary(NOT, unaryChain);
        expected += " + 1";
    }
    // Left operands of equal precedence get no parentheses, so the text is just x followed by one
    // " + 1" per level.
    EXPECT_EQ(leftDeep.toString(), expected);
    // "b = (b = (... (b = y)))": 5 characters, then 6 more per level.
    const std::string right = rightDeep.toString();
    // One level gives "b = y" with 5 characters, two give "b = (b = y)" with 11, so n levels give
    // 6n - 1.
    EXPECT_EQ(right.size(), 6 * size_t(length) - 1);
    EXPECT_EQ(right.substr(0, 10), "b = (b = (");
    // The tail is the 6 characters "(b = y" and length - 1 closing parentheses, together length +
    // 5, which is where the substring starts from the end.
    EXPECT_EQ(right.substr(right.size() - length - 5), "(b = y" + std::string(length - 1, ')'));
    EXPECT_EQ(unaryChain.toString(), std::string(length, '!') + "a");
    // x sits at the very bottom, so finding it takes the walk through all levels. The negative
    // answer below also needs the whole tree.
    EXPECT_TRUE(leftDeep.dependsOn({n.x}));
    EXPECT_FALSE(leftDeep.changesVariable({n.x}));
    EXPECT_TRUE(rightDeep.changesVariable({n.b}));
    EXPECT_TRUE(rightDeep.isReferenceTo({n.b}));
    // b is written on each level, but the set keeps it once.
    rightDeep.collectPossibleWrites(written);
    EXPECT_EQ(names(written), "b");

    // Two separately built chains compare equal.
    expression_t twin = id(n.x);
    for (int k = 0; k < length; ++k) {
        twin = binary(PLUS, twin, num(1));
    }
    EXPECT_TRUE(leftDeep.equal(twin));
    // Dropping the last handle frees a whole chain, and doing it here keeps that inside the test.
    // Releasing must be iterative as well, or the nested destruction would go as deep as the
    // chain.
    twin = expression_t();
    leftDeep = expression_t();
    rightDeep = expression_t();
    unaryChain = expression_t();
    EXPECT_TRUE(leftDeep.empty());
}

} // namespace

/*
 * Checks how expression trees are typed, which expressions count as assignable places, which
 * symbols count as persistent, and how call arguments are matched against formal parameters. Most
 * cases are table rows that hold functions instead of finished expressions: a test creates a
 * network, lets the row build its tree from that network's symbols, runs a `TypeChecker` over it,
 * and compares the resulting type and the messages left in the network's handler. The checker
 * writes types into the tree it is given, so results are read back from the same expression
 * object. The messages are compared as whole ordered lists, so an extra, missing or reordered
 * report fails a test.
 */
#include "modellang/typechecker.h"

#include <functional>

#include <gtest/gtest.h>

#include "modellang/tests/network_fixture.h"

using namespace network;

namespace {

// Globals of every kind the rules tell apart.
struct Vars : Network
{
    // Two clocks are needed so that a row can form a difference such as `x - y`, which is typed
    // differently from a single clock.
    symbol_t x, y;          // clocks
    symbol_t i, j;          // int[0,10], default int
    // `k` and `k2` share a range while `m` differs, which decides whether a conditional over two
    // of them can be assigned to. `m` also overlaps [0,3] without lying inside it, which separates
    // the value and the constant reference rules for arguments. Changing a range here changes the
    // meaning of rows in several tables.
    symbol_t k, k2, m;      // int[0,3], int[0,3], int[1,4]
    symbol_t b;             // bool
    // The value equals the size of `a`, so `a[N]` is the first index past the end, and it lies
    // outside int[0,3] when passed as an argument.
    symbol_t n;             // const int N = 5
    symbol_t c, c2, uc, bc; // chan, chan, urgent chan, broadcast chan
    symbol_t r, r2, s;      // records of R, R and S
    symbol_t a;             // int a[5]
    symbol_t f, g;          // int f(int[0,10] p); void g()
    // `S` lacks the field `f` that `R` has, so the two are distinct record types even though both
    // have an integer field `a`.
    type_t R, S;

    // The record types must be built before `r`, `r2` and `s` are declared from them. `r` and `r2`
    // are declared from the same `R` object, which the rows comparing and assigning them rely on.
    Vars()
    {
        x = global(type_t::CLOCK, "x");
        y = global(type_t::CLOCK, "y");
        i = global(range(0, 10), "i");
        j = global(defaultInt(), "j");
        k = global(range(0, 3), "k");
        k2 = global(range(0, 3), "k2");
        m = global(range(1, 4), "m");
        b = global(type_t::BOOL, "b");
        n = global(with(type_t::INT, prefix::CONSTANT), "N", lit(5));
        c = global(channel(), "c");
        c2 = global(channel(), "c2");
        uc = global(channel(prefix::URGENT), "uc");
        bc = global(channel(prefix::BROADCAST), "bc");
        R = record({{"a", defaultInt()}, {"f", type_t::BOOL}});
        S = record({{"a", defaultInt()}});
        r = global(R, "r");
        r2 = global(R, "r2");
        s = global(S, "s");
        a = global(array(5, defaultInt()), "a");
        f = function("f", type_t::INT, {{"p", range(0, 10)}}).symbol();
        g = function("g", type_t::VOID_TYPE, {}).symbol();
    }
};

// Selects the node a message is expected on: the expression itself, its child 0 or its child 1.
// For a call, child 0 is the called name, so `i(1)` is reported `LEFT`; for a unary operator,
// child 0 is the operand, as in `N++`.
enum Target { ROOT, LEFT, RIGHT };

// One expression with its expected outcome. A row is either well typed, with `message` null and
// `type` set, or refused, with `message` set and `type` left as `NONE`; the test branches on
// `message` alone.
struct TypingRow
{
    // Serves only as a label in failure output. Nothing parses it, so it has to be kept in step
    // with `build` by hand.
    const char* text;
    // Takes the network as an argument because the tree must refer to the symbols of the very
    // network the checker runs on, which does not exist yet when the table is made.
    std::function<expression_t(Vars&)> build;
    type_t type;         // the base given, when well typed
    const char* message; // otherwise the one message
    Target on;           // and the node it is reported on
};

const type_t NONE; // no base: the row expects a message

std::vector<TypingRow> typingRows()
{
    // The null message is what marks the row as well typed. `ROOT` is just a filler here, since
    // `on` is not read for such rows.
    auto ok = [](const char* text, std::function<expression_t(Vars&)> build, type_t type) {
        return TypingRow{text, std::move(build), type, nullptr, ROOT};
    };
    // `on` defaults to the whole expression, so only rows whose fault is pinned to a child have to
    // name one.
    auto bad = [](const char* text, std::function<expression_t(Vars&)> build, const char* message,
                  Target on = ROOT) {
        return TypingRow{text, std::move(build), NONE, message, on};
    };
    const char* OPERANDS = "Invalid operands to binary operator";
    const char* LHS = "Left hand side value expected";
    // Operand order matters in many rows. An upper bound on one clock (`x < 5`, `2 >= x`) is an
    // `INVARIANT`, a lower bound (`x >= 2`, `2 < x`) a `GUARD`. Ordering two clocks, or bounding a
    // difference, gives `INVARIANT` in either direction, so `x > y` and `3 < x - y` are both
    // invariants. Equality with a clock gives `GUARD` and inequality `CONSTRAINT`.
    return {
        // Integers: always INT, never BOOL.
        ok(
            "i + 1", [](Vars& v) { return v.op(PLUS, v.id(v.i), v.lit(1)); }, type_t::INT),
        ok(
            "i < b", [](Vars& v) { return v.op(LT, v.id(v.i), v.id(v.b)); }, type_t::INT),
        ok(
            "i && b", [](Vars& v) { return v.op(AND, v.id(v.i), v.id(v.b)); }, type_t::INT),
        ok(
            "!i", [](Vars& v) { return v.un(NOT, v.id(v.i)); }, type_t::INT),
        ok(
            "-b", [](Vars& v) { return v.un(UNARY_MINUS, v.id(v.b)); }, type_t::INT),
        // Clock arithmetic.
        ok(
            "x + 1", [](Vars& v) { return v.op(PLUS, v.id(v.x), v.lit(1)); }, type_t::CLOCK),
        ok(
            "1 + x", [](Vars& v) { return v.op(PLUS, v.lit(1), v.id(v.x)); }, type_t::CLOCK),
        ok(
            "x - 1", [](Vars& v) { return v.op(MINUS, v.id(v.x), v.lit(1)); }, type_t::CLOCK),
        bad(
            "1 - x", [](Vars& v) { return v.op(MINUS, v.lit(1), v.id(v.x)); }, OPERANDS),
        ok(
            "x - y", [](Vars& v) { return v.op(MINUS, v.id(v.x), v.id(v.y)); }, type_t::DIFF),
        ok(
            "x - y + 1",
            [](Vars& v) { return v.op(PLUS, v.op(MINUS, v.id(v.x), v.id(v.y)), v.lit(1)); },
            type_t::DIFF),
        ok(
            "1 - (x - y)",
            [](Vars& v) { return v.op(MINUS, v.lit(1), v.op(MINUS, v.id(v.x), v.id(v.y))); },
            type_t::DIFF),
        bad(
            "x + y", [](Vars& v) { return v.op(PLUS, v.id(v.x), v.id(v.y)); }, OPERANDS),
        bad(
            "x * 2", [](Vars& v) { return v.op(MULT, v.id(v.x), v.lit(2)); }, OPERANDS),
        // Clock comparisons: invariants, guards and constraints.
        ok(
            "x < 5", [](Vars& v) { return v.op(LT, v.id(v.x), v.lit(5)); }, type_t::INVARIANT),
        ok(
            "x <= y", [](Vars& v) { return v.op(LE, v.id(v.x), v.id(v.y)); }, type_t::INVARIANT),
        ok(
            "2 < x", [](Vars& v) { return v.op(LT, v.lit(2), v.id(v.x)); }, type_t::GUARD),
        ok(
            "x - y < 3",
            [](Vars& v) { return v.op(LT, v.op(MINUS, v.id(v.x), v.id(v.y)), v.lit(3)); },
            type_t::INVARIANT),
        ok(
            "3 < x - y",
            [](Vars& v) { return v.op(LT, v.lit(3), v.op(MINUS, v.id(v.x), v.id(v.y))); },
            type_t::INVARIANT),
        ok(
            "x >= 2", [](Vars& v) { return v.op(GE, v.id(v.x), v.lit(2)); }, type_t::GUARD),
        ok(
            "x > i + 1",
            [](Vars& v) { return v.op(GT, v.id(v.x), v.op(PLUS, v.id(v.i), v.lit(1))); },
            type_t::GUARD),
        ok(
            "2 >= x", [](Vars& v) { return v.op(GE, v.lit(2), v.id(v.x)); }, type_t::INVARIANT),
        ok(
            "x > y", [](Vars& v) { return v.op(GT, v.id(v.x), v.id(v.y)); }, type_t::INVARIANT),
        // A condition as the bound of a clock would compile as a clock term.
        bad(
            "x >= (y < 3)",
            [](Vars& v) { return v.op(GE, v.id(v.x), v.op(LT, v.id(v.y), v.lit(3))); }, OPERANDS),
        bad(
            "x > (2 < y)",
            [](Vars& v) { return v.op(GT, v.id(v.x), v.op(LT, v.lit(2), v.id(v.y))); }, OPERANDS),
        ok(
            "x == y", [](Vars& v) { return v.op(EQ, v.id(v.x), v.id(v.y)); }, type_t::GUARD),
        ok(
            "3 == x", [](Vars& v) { return v.op(EQ, v.lit(3), v.id(v.x)); }, type_t::GUARD),
        ok(
            "x != 3", [](Vars& v) { return v.op(NEQ, v.id(v.x), v.lit(3)); }, type_t::CONSTRAINT),
        bad(
            "x == c", [](Vars& v) { return v.op(EQ, v.id(v.x), v.id(v.c)); }, OPERANDS),
        // Conjunctions and disjunctions.
        ok(
            "x < 5 && y < 3",
            [](Vars& v) {
                // Both sides are upper bounds, hence invariants, and a conjunction of two
                // invariants remains one.
                return v.op(AND, v.op(LT, v.id(v.x), v.lit(5)), v.op(LT, v.id(v.y), v.lit(3)));
            },
            type_t::INVARIANT),
        ok(
            "x < 5 && 2 < y",
            [](Vars& v) {
                // `x < 5` alone is an `INVARIANT` and `2 < y` a `GUARD`; the conjunction takes the
                // less restricted kind of the two, so the result is `GUARD`.
                return v.op(AND, v.op(LT, v.id(v.x), v.lit(5)), v.op(LT, v.lit(2), v.id(v.y)));
            },
            type_t::GUARD),
        ok(
            "x != 1 && i > 0",
            [](Vars& v) {
                // The integer side adds no restriction of its own, so the result follows `x != 1`,
                // which is already a `CONSTRAINT`.
                return v.op(AND, v.op(NEQ, v.id(v.x), v.lit(1)), v.op(GT, v.id(v.i), v.lit(0)));
            },
            type_t::CONSTRAINT),
        ok(
            "i > 0 || x < 5",
            [](Vars& v) {
                // With the integer condition on the left, the disjunction is still a `GUARD`,
                // although the clock side alone would be an `INVARIANT`. The next row swaps the
                // operands and expects a different type.
                return v.op(OR, v.op(GT, v.id(v.i), v.lit(0)), v.op(LT, v.id(v.x), v.lit(5)));
            },
            type_t::GUARD),
        ok(
            "x < 5 || i > 0",
            [](Vars& v) {
                // The same two conditions as in the row above, with the clock on the left, give
                // `CONSTRAINT` instead of `GUARD`. The two rows together pin down that a
                // disjunction is not symmetric, so neither is redundant.
                return v.op(OR, v.op(LT, v.id(v.x), v.lit(5)), v.op(GT, v.id(v.i), v.lit(0)));
            },
            type_t::CONSTRAINT),
        ok(
            "!(x < 5)", [](Vars& v) { return v.un(NOT, v.op(LT, v.id(v.x), v.lit(5))); },
            type_t::CONSTRAINT),
        bad(
            "!c", [](Vars& v) { return v.un(NOT, v.id(v.c)); }, "Invalid operation for type"),
        bad(
            "-x", [](Vars& v) { return v.un(UNARY_MINUS, v.id(v.x)); },
            "Invalid operation for type"),
        bad(
            "x'", [](Vars& v) { return v.un(RATE, v.id(v.x)); },
            "Rate expressions are not supported"),
        // Records compare when they are of one record type.
        ok(
            "r == r2", [](Vars& v) { return v.op(EQ, v.id(v.r), v.id(v.r2)); }, type_t::INT),
        bad(
            "r != s", [](Vars& v) { return v.op(NEQ, v.id(v.r), v.id(v.s)); }, OPERANDS),
        // Assignments keep the target's type.
        ok(
            "x = 0", [](Vars& v) { return v.op(ASSIGN, v.id(v.x), v.lit(0)); }, type_t::CLOCK),
        ok(
            "i = b", [](Vars& v) { return v.op(ASSIGN, v.id(v.i), v.id(v.b)); }, type_t::INT),
        ok(
            "r = r2", [](Vars& v) { return v.op(ASSIGN, v.id(v.r), v.id(v.r2)); }, type_t::RECORD),
        bad(
            "x = y", [](Vars& v) { return v.op(ASSIGN, v.id(v.x), v.id(v.y)); },
            "Incompatible types"),
        bad(
            "r = s", [](Vars& v) { return v.op(ASSIGN, v.id(v.r), v.id(v.s)); },
            "Incompatible types"),
        bad(
            "a = a", [](Vars& v) { return v.op(ASSIGN, v.id(v.a), v.id(v.a)); },
            "Incompatible types"),
        bad(
            "N = 3", [](Vars& v) { return v.op(ASSIGN, v.id(v.n), v.lit(3)); }, LHS, LEFT),
        bad(
            "1 = 3", [](Vars& v) { return v.op(ASSIGN, v.lit(1), v.lit(3)); }, LHS, LEFT),
        ok(
            "i += 1", [](Vars& v) { return v.op(ASSPLUS, v.id(v.i), v.lit(1)); }, type_t::INT),
        bad(
            "x += 1", [](Vars& v) { return v.op(ASSPLUS, v.id(v.x), v.lit(1)); },
            "Non-integer types must use regular assignment operator."),
        bad(
            "N <<= 1", [](Vars& v) { return v.op(ASSLSHIFT, v.id(v.n), v.lit(1)); }, LHS, LEFT),
        ok(
            "(b ? k : k2) = 1",
            [](Vars& v) {
                // Assignable because both branches are variables of the same range [0,3]. The next
                // row replaces `k2` by `m`, whose range is [1,4], and the conditional stops being
                // a left hand side, with the message placed on the conditional and not on one of
                // its branches.
                return v.op(ASSIGN, v.cond(v.id(v.b), v.id(v.k), v.id(v.k2)), v.lit(1));
            },
            type_t::INT),
        bad(
            "(b ? k : m) = 1",
            [](Vars& v) { return v.op(ASSIGN, v.cond(v.id(v.b), v.id(v.k), v.id(v.m)), v.lit(1)); },
            LHS, LEFT),
        // Increments and decrements.
        ok(
            "i++", [](Vars& v) { return v.un(POSTINCREMENT, v.id(v.i)); }, type_t::INT),
        ok(
            "--i", [](Vars& v) { return v.un(PREDECREMENT, v.id(v.i)); }, type_t::INT),
        bad(
            "b++", [](Vars& v) { return v.un(POSTINCREMENT, v.id(v.b)); },
            "Argument must be an integer value"),
        bad(
            "x--", [](Vars& v) { return v.un(POSTDECREMENT, v.id(v.x)); },
            "Argument must be an integer value"),
        bad(
            "N++", [](Vars& v) { return v.un(POSTINCREMENT, v.id(v.n)); }, LHS, LEFT),
        // Subscripts.
        ok(
            "a[4]", [](Vars& v) { return v.index(v.id(v.a), v.lit(4)); }, type_t::INT),
        ok(
            "a[i]", [](Vars& v) { return v.index(v.id(v.a), v.id(v.i)); }, type_t::INT),
        bad(
            "a[5]", [](Vars& v) { return v.index(v.id(v.a), v.lit(5)); },
            "Array index out of range", RIGHT),
        bad(
            "a[N]", [](Vars& v) { return v.index(v.id(v.a), v.id(v.n)); },
            "Array index out of range", RIGHT),
        bad(
            "a[-1]", [](Vars& v) { return v.index(v.id(v.a), v.un(UNARY_MINUS, v.lit(1))); },
            "Array index out of range", RIGHT),
        bad(
            "a[r]", [](Vars& v) { return v.index(v.id(v.a), v.id(v.r)); }, "Integer expected here",
            RIGHT),
        bad(
            "i[0]", [](Vars& v) { return v.index(v.id(v.i), v.lit(0)); }, "Array expected here",
            LEFT),
        // Conditionals and commas.
        ok(
            "b ? i : j", [](Vars& v) { return v.cond(v.id(v.b), v.id(v.i), v.id(v.j)); },
            type_t::INT),
        ok(
            "b ? c : c2", [](Vars& v) { return v.cond(v.id(v.b), v.id(v.c), v.id(v.c2)); },
            type_t::CHANNEL),
        ok(
            "b ? x : y", [](Vars& v) { return v.cond(v.id(v.b), v.id(v.x), v.id(v.y)); },
            type_t::CLOCK),
        bad(
            "x ? i : j", [](Vars& v) { return v.cond(v.id(v.x), v.id(v.i), v.id(v.j)); },
            "First argument of inline if must be an integer"),
        bad(
            "b ? x : i", [](Vars& v) { return v.cond(v.id(v.b), v.id(v.x), v.id(v.i)); },
            "Incompatible arguments to inline if"),
        bad(
            "b ? c : uc", [](Vars& v) { return v.cond(v.id(v.b), v.id(v.c), v.id(v.uc)); },
            "Incompatible arguments to inline if"),
        ok(
            "i, x", [](Vars& v) { return v.op(COMMA, v.id(v.i), v.id(v.x)); }, type_t::CLOCK),
        ok(
            "g(), r", [](Vars& v) { return v.op(COMMA, v.call(v.g, {}), v.id(v.r)); },
            type_t::RECORD),
        bad(
            "i, c", [](Vars& v) { return v.op(COMMA, v.id(v.i), v.id(v.c)); },
            "Arguments must be of integer, clock or record type"),
        // Calls keep their return type.
        ok(
            "f(1)", [](Vars& v) { return v.call(v.f, {v.lit(1)}); }, type_t::INT),
        bad(
            "i(1)", [](Vars& v) { return v.call(v.i, {v.lit(1)}); },
            "A function name was expected here", LEFT),
    };
}

// Runs the rows through one of two paths: a well typed row must give no messages and the expected
// base type, a refused row must give exactly one message and leave the type untouched.
TEST(TypeCheckerAnnotate, TypingTable)
{
    for (const TypingRow& row : typingRows()) {
        // A new network for each row keeps them independent: messages accumulate in the handler,
        // so a shared one would carry the reports of earlier rows into the comparison.
        Vars v;
        TypeChecker checker(&v.system, &v.handler);
        const expression_t e = row.build(v);
        // Taken before the check so that the refused path can show that `annotate` did not
        // overwrite the root's type.
        const type_t before = e.getType();
        const bool ok = checker.annotate(e);
        if (row.message == nullptr) {
            EXPECT_TRUE(ok) << row.text;
            // The streamed text is evaluated only when the expectation fails, that is when there
            // is at least one error, so `at(0)` has an element to read.
            EXPECT_TRUE(v.handler.getErrors().empty())
                << row.text << ": " << describe(v.handler.getErrors().at(0));
            // Only the base is compared, so a ranged integer matches `INT` and any record type
            // matches `RECORD`. These rows therefore do not check ranges or record fields of the
            // result.
            EXPECT_TRUE(e.getType().getBase() == row.type)
                << row.text << " typed " << e.getType().toString();
            continue;
        }
        EXPECT_FALSE(ok) << row.text;
        // Maps the row's target to a node of this tree; for `a[5]`, `RIGHT` picks `e[1]`, the
        // index literal.
        const expression_t on = row.on == ROOT ? e : e[row.on == LEFT ? 0 : 1];
        // Comparing with a one-element list checks the text, the node and the number of reports at
        // once; a second message from an enclosing node would fail here.
        EXPECT_EQ(describe(v.handler.getErrors()),
                  std::vector<std::string>{expected(row.message, "", on)})
            << row.text;
        // Compares the full type, not just its base as on the well typed path, so a change of
        // range or prefix would be noticed as well.
        EXPECT_TRUE(e.getType() == before) << row.text << ": a failed check keeps the type";
    }
}

// Checks that a failure in a child makes `annotate` return false for the parent without a further
// message, and that a failing left child does not stop the right one from being checked.
TEST(TypeCheckerAnnotate, FaultIsReportedOnceAtInnermostNode)
{
    Vars v;
    TypeChecker checker(&v.system, &v.handler);
    // (x * 2) + 1: the product is refused, the sum gets nothing of its own.
    const expression_t product = v.op(MULT, v.id(v.x), v.lit(2));
    // `product` is kept in its own variable because the expected message is located on that inner
    // node, not on the sum.
    const expression_t sum = v.op(PLUS, product, v.lit(1));
    EXPECT_FALSE(checker.annotate(sum));
    // The sum was never given a type, since its operand was refused, so it still carries
    // `UNKNOWN`.
    EXPECT_TRUE(sum.getType() == type_t::UNKNOWN);
    // Two faulty children: both are reported, in order.
    const expression_t left = v.op(MULT, v.id(v.x), v.lit(2));
    // Fails for a different reason than `left`, so the expected list shows which child was
    // reported first.
    const expression_t right = v.un(RATE, v.id(v.y));
    EXPECT_FALSE(checker.annotate(v.op(AND, left, right)));
    // The handler is not emptied between the two calls, so the list starts with the report on
    // `product` from the first call, followed by those on `left` and `right` from the second.
    EXPECT_EQ(
        describe(v.handler.getErrors()),
        (std::vector<std::string>{expected("Invalid operands to binary operator", "", product),
                                  expected("Invalid operands to binary operator", "", left),
                                  expected("Rate expressions are not supported", "", right)}));
}

// Indexes an integer with a clock, so both operands are wrong. The index is reported before the
// indexed expression, and one fault does not hide the other.
TEST(TypeCheckerAnnotate, SubscriptOfNoArrayByNoIntegerGivesBothMessages)
{
    Vars v;
    TypeChecker checker(&v.system, &v.handler);
    const expression_t e = v.index(v.id(v.i), v.id(v.x));
    EXPECT_FALSE(checker.annotate(e));
    EXPECT_EQ(describe(v.handler.getErrors()),
              (std::vector<std::string>{expected("Integer expected here", "", e[1]),
                                        expected("Array expected here", "", e[0])}));
}

// Each round makes the previous chain the left operand of a new sum, giving a tree 200000 levels
// deep on the left. A checker that called itself once per level on the left operand could exhaust
// the call stack.
TEST(TypeCheckerAnnotate, LongLeftLeaningChainIsTypedWithoutRecursion)
{
    Vars v;
    TypeChecker checker(&v.system, &v.handler);
    expression_t chain = v.id(v.i);
    for (int n = 0; n < 200000; ++n) {
        chain = v.op(PLUS, chain, v.lit(1));
    }
    EXPECT_TRUE(checker.annotate(chain));
    EXPECT_TRUE(chain.getType() == type_t::INT);
    // Looks one level below the root, to show that inner sums receive a type too and not only the
    // outermost one.
    EXPECT_TRUE(chain[0].getType() == type_t::INT);
}

// Compares two related questions about an expression: whether it can be written to, and whether it
// also names one place fixed in advance. In these rows nothing is unique without being a left hand
// side, but the reverse does not hold.
TEST(TypeCheckerAnnotate, ReferencesAndPlaces)
{
    struct Row
    {
        const char* text;
        std::function<expression_t(Vars&)> build;
        // Expected answer of `isLHSValue`. Prefix increment and assignment yield their target and
        // qualify, postfix increment does not; a comma takes the answer of its right operand, so
        // `N, i` qualifies although `N` is constant.
        bool lhs;
        // Expected answer of `isUniqueReference`. `a[2]` and `a[N]` always mean the same element,
        // while `a[i]` depends on the value of `i` and `b ? k : k2` on the value of `b`, so those
        // two are writable but not unique.
        bool unique;
    };
    // A conditional is writable only when both branches are and their types agree: `b ? k : m`
    // fails on the ranges [0,3] and [1,4], and `b ? k : N` on the constant branch.
    const std::vector<Row> rows = {
        {"i", [](Vars& v) { return v.id(v.i); }, true, true},
        {"N", [](Vars& v) { return v.id(v.n); }, false, false},
        {"1", [](Vars& v) { return v.lit(1); }, false, false},
        {"a[2]", [](Vars& v) { return v.index(v.id(v.a), v.lit(2)); }, true, true},
        {"a[N]", [](Vars& v) { return v.index(v.id(v.a), v.id(v.n)); }, true, true},
        {"a[i]", [](Vars& v) { return v.index(v.id(v.a), v.id(v.i)); }, true, false},
        {"r.a", [](Vars& v) { return v.dot(v.id(v.r), "a"); }, true, true},
        {"++i", [](Vars& v) { return v.un(PREINCREMENT, v.id(v.i)); }, true, true},
        {"i++", [](Vars& v) { return v.un(POSTINCREMENT, v.id(v.i)); }, false, false},
        {"i = 1", [](Vars& v) { return v.op(ASSIGN, v.id(v.i), v.lit(1)); }, true, true},
        {"N, i", [](Vars& v) { return v.op(COMMA, v.id(v.n), v.id(v.i)); }, true, true},
        {"b ? k : k2", [](Vars& v) { return v.cond(v.id(v.b), v.id(v.k), v.id(v.k2)); }, true,
         false},
        {"b ? k : m", [](Vars& v) { return v.cond(v.id(v.b), v.id(v.k), v.id(v.m)); }, false,
         false},
        {"b ? x : y", [](Vars& v) { return v.cond(v.id(v.b), v.id(v.x), v.id(v.y)); }, true, false},
        {"b ? k : N", [](Vars& v) { return v.cond(v.id(v.b), v.id(v.k), v.id(v.n)); }, false,
         false},
        {"f(1)", [](Vars& v) { return v.call(v.f, {v.lit(1)}); }, false, false},
        {"i + 1", [](Vars& v) { return v.op(PLUS, v.id(v.i), v.lit(1)); }, false, false},
    };
    for (const Row& row : rows) {
        Vars v;
        TypeChecker checker(&v.system, &v.handler);
        const expression_t e = row.build(v);
        // `annotate` is not called first, so both queries have to answer from the tree as it was
        // built.
        EXPECT_EQ(checker.isLHSValue(e), row.lhs) << row.text;
        EXPECT_EQ(checker.isUniqueReference(e), row.unique) << row.text;
    }
}

// Uses a bare `Network` instead of `Vars` because it needs symbols from templates, functions and
// edges besides globals. The visitor is to collect variables that live outside a single function
// call or edge, leaving out constants held by value.
TEST(TypeCheckerAnnotate, PersistentVariables)
{
    Network net;
    const symbol_t v = net.global(net.defaultInt(), "v");
    const symbol_t cv = net.global(Network::with(type_t::INT, prefix::CONSTANT), "C", net.lit(1));
    const symbol_t clock = net.global(type_t::CLOCK, "clk");
    // The four parameters combine value or reference with constant or not. Only the constant value
    // parameter is expected to be left out: a constant reference still stands for a variable
    // declared elsewhere, which may change.
    template_t& t = net.templ(
        "T",
        {{"p", net.defaultInt()},
         {"q", Network::with(type_t::INT, prefix::CONSTANT)},
         {"r", Network::with(type_t::INT, prefix::REFERENCE)},
         {"s", Network::with(Network::with(type_t::INT, prefix::REFERENCE), prefix::CONSTANT)}});
    const symbol_t tv = net.variable(t, type_t::BOOL, "tv");
    const symbol_t tc =
        net.variable(t, Network::with(type_t::INT, prefix::CONSTANT), "tc", net.lit(2));
    Function f = net.function(t, "f", type_t::VOID_TYPE, {{"fp", net.defaultInt()}});
    const symbol_t local = net.local(f, f.frame, net.defaultInt(), "l");
    state_t& l0 = net.location(t, "l0");
    // A self-loop on `l0` is enough here, since the edge is needed only to carry the select
    // variable.
    const symbol_t sel = net.select(net.edge(t, l0, l0), "e", net.range(0, 1));

    PersistentVariables persistent;
    // The walk over the system comes after the declarations because the collected set is filled
    // during it; a symbol declared later would not have been visited.
    net.system.accept(persistent);
    // Pairs symbols with the expected membership, so that excluded symbols are tested as well and
    // not just those that must be found.
    const struct
    {
        const char* name;
        symbol_t symbol;
        bool persistent;
    } rows[] = {
        {"global variable", v, true},
        {"global constant", cv, false},
        {"clock", clock, true},
        {"value parameter", Network::parameter(t, "p"), true},
        {"constant value parameter", Network::parameter(t, "q"), false},
        {"reference parameter", Network::parameter(t, "r"), true},
        {"constant reference parameter", Network::parameter(t, "s"), true},
        {"template variable", tv, true},
        {"template constant", tc, false},
        {"function parameter", f.frame[0], false},
        {"function local", local, false},
        {"select variable", sel, false},
    };
    for (const auto& row : rows) {
        // Testing for a count of one turns membership into a bool that can be compared with the
        // row. The left `persistent` is the visitor, the right one the row's expectation.
        EXPECT_EQ(persistent.get().count(row.symbol) == 1, row.persistent) << row.name;
    }
}

// --- Call arguments.

struct ArgumentRow
{
    const char* text;
    // Built from the same `Vars` as the argument, since a record parameter must use the `R` of
    // that network to match the type of `r`.
    std::function<type_t(Vars&)> parameter;
    std::function<expression_t(Vars&)> argument;
    // A list because one argument can break several rules: `a[5]` passed to `int[0,3][4]` gets the
    // size message first, then the range mismatch of the elements.
    std::vector<const char*> messages; // each reported on the argument
};

type_t ref(type_t t)
{
    return Network::with(t, prefix::REFERENCE);
}

// Applies the reference first and the constant prefix around it, the same nesting the persistent
// variables test uses for its constant reference parameter.
type_t constRef(type_t t)
{
    return Network::with(ref(t), prefix::CONSTANT);
}

std::vector<ArgumentRow> argumentRows()
{
    // For a value parameter it means that the ranges do not meet: int[0,10] is accepted for
    // int[0,3], but int[1,4] is refused for int[5,9]. For a constant reference to a variable the
    // argument's range must lie inside: int[0,10] fits int[0,12], while int[1,4] is refused for
    // int[0,3] because of 4.
    const char* OUTSIDE = "Range of argument is outside of the range of the formal parameter";
    // Used for plain references, where the ranges must be equal because the function can write
    // through the parameter: int[0,10] is refused for a reference to int[0,3], int[0,3] is
    // accepted.
    const char* MISMATCH = "Range of argument does not match range of formal parameter";
    // A computed argument such as `i + 1` is accepted for a constant reference to int[0,3] but is
    // no left value for a plain one. The rows also show that `i` converts to `bool` by value but
    // not by reference, since a reference has to keep the base type.
    std::vector<ArgumentRow> rows = {
        {"bool to int[0,1]",
         [](Vars& v) { return v.range(0, 1); },
         [](Vars& v) { return v.id(v.b); },
         {}},
        {"5 to int[0,3]",
         [](Vars& v) { return v.range(0, 3); },
         [](Vars& v) { return v.lit(5); },
         {OUTSIDE}},
        {"3 to int[0,3]",
         [](Vars& v) { return v.range(0, 3); },
         [](Vars& v) { return v.lit(3); },
         {}},
        {"N to int[0,3]",
         [](Vars& v) { return v.range(0, 3); },
         [](Vars& v) { return v.id(v.n); },
         {OUTSIDE}},
        {"i+1 to int[0,3]",
         [](Vars& v) { return v.range(0, 3); },
         [](Vars& v) { return v.op(PLUS, v.id(v.i), v.lit(1)); },
         {}},
        {"i[0,10] to int[0,3]",
         [](Vars& v) { return v.range(0, 3); },
         [](Vars& v) { return v.id(v.i); },
         {}},
        {"m[1,4] to int[5,9]",
         [](Vars& v) { return v.range(5, 9); },
         [](Vars& v) { return v.id(v.m); },
         {OUTSIDE}},
        {"i[0,10] to &int[0,3]",
         [](Vars& v) { return ref(v.range(0, 3)); },
         [](Vars& v) { return v.id(v.i); },
         {MISMATCH}},
        {"k[0,3] to &int[0,3]",
         [](Vars& v) { return ref(v.range(0, 3)); },
         [](Vars& v) { return v.id(v.k); },
         {}},
        {"1 to &int",
         [](Vars& v) { return ref(v.range(0, 3)); },
         [](Vars& v) { return v.lit(1); },
         {"Reference parameter requires left value argument"}},
        {"i+1 to const &int[0,3]",
         [](Vars& v) { return constRef(v.range(0, 3)); },
         [](Vars& v) { return v.op(PLUS, v.id(v.i), v.lit(1)); },
         {}},
        {"i[0,10] to const &int[0,12]",
         [](Vars& v) { return constRef(v.range(0, 12)); },
         [](Vars& v) { return v.id(v.i); },
         {}},
        {"m[1,4] to const &int[0,3]",
         [](Vars& v) { return constRef(v.range(0, 3)); },
         [](Vars& v) { return v.id(v.m); },
         {OUTSIDE}},
        {"i to &int without range",
         [](Vars&) { return ref(type_t::INT); },
         [](Vars& v) { return v.id(v.i); },
         {}},
        {"i to bool", [](Vars&) { return type_t::BOOL; }, [](Vars& v) { return v.id(v.i); }, {}},
        {"i to &bool",
         [](Vars&) { return ref(type_t::BOOL); },
         [](Vars& v) { return v.id(v.i); },
         {"Incompatible argument"}},
        {"x to int",
         [](Vars& v) { return v.range(0, 3); },
         [](Vars& v) { return v.id(v.x); },
         {"Incompatible argument"}},
        {"x to &clock",
         [](Vars&) { return ref(type_t::CLOCK); },
         [](Vars& v) { return v.id(v.x); },
         {}},
        {"a[5] to int[5]",
         [](Vars& v) { return ref(v.array(5, v.defaultInt())); },
         [](Vars& v) { return v.id(v.a); },
         {}},
        {"a[5] to int[4]",
         [](Vars& v) { return ref(v.array(4, v.defaultInt())); },
         [](Vars& v) { return v.id(v.a); },
         {"Parameter array size does not match argument array size"}},
        {"a[5] to int[0,3][4]",
         [](Vars& v) { return ref(v.array(4, v.range(0, 3))); },
         [](Vars& v) { return v.id(v.a); },
         {"Parameter array size does not match argument array size", MISMATCH}},
        {"i to int[5]",
         [](Vars& v) { return ref(v.array(5, v.defaultInt())); },
         [](Vars& v) { return v.id(v.i); },
         {"Incompatible argument to array parameter"}},
        {"r to R", [](Vars& v) { return ref(v.R); }, [](Vars& v) { return v.id(v.r); }, {}},
        {"s to R",
         [](Vars& v) { return ref(v.R); },
         [](Vars& v) { return v.id(v.s); },
         {"Argument has incompatible type"}},
    };
    // Channels: an argument needs at least the parameter's capabilities.
    const struct
    {
        const char* name;
        int prefixes;
        // A pointer to member instead of a symbol, because the symbols belong to the `Vars`
        // created later for each row; it is resolved with `v.*argument` when the row runs.
        symbol_t Vars::*argument;
    } channels[] = {{"chan", 0, &Vars::c},
                    {"urgent chan", prefix::URGENT, &Vars::uc},
                    {"broadcast chan", prefix::BROADCAST, &Vars::bc}};
    // refused[parameter][argument]
    const bool refused[3][3] = {{false, true, true}, {false, false, false}, {false, true, false}};
    // Crosses the three channel kinds as parameter `p` and argument `a`, in the order of
    // `channels`, so `refused` must keep that order. For example `refused[2][1]` is true: an
    // urgent channel has capability 0, less than the 1 of a broadcast parameter.
    for (int p = 0; p < 3; ++p) {
        for (int a = 0; a < 3; ++a) {
            static std::vector<std::string> names;
            names.push_back(std::string(channels[a].name) + " to &" + channels[p].name);
            // This copy and the next are captured by value because the functions run after this
            // one has returned, when the local `channels` array is gone.
            const int prefixes = channels[p].prefixes;
            symbol_t Vars::*argument = channels[a].argument;
            rows.push_back({names.back().c_str(),
                            [prefixes](Vars&) { return ref(Network::channel(prefixes)); },
                            [argument](Vars& v) { return v.id(v.*argument); },
                            refused[p][a] ? std::vector<const char*>{"Incompatible channel type"}
                                          : std::vector<const char*>{}});
        }
    }
    return rows;
}

// Wraps the row's parameter type in a function `h` of one parameter and checks a call to it, so
// the argument rules are exercised through `annotate` and not called directly.
TEST(TypeCheckerCallArguments, ArgumentTable)
{
    for (const ArgumentRow& row : argumentRows()) {
        Vars v;
        // The same `v` supplies the parameter type here and the argument below, which record
        // parameters depend on.
        const symbol_t h = v.function("h", type_t::VOID_TYPE, {{"p", row.parameter(v)}}).symbol();
        TypeChecker checker(&v.system, &v.handler);
        const expression_t argument = row.argument(v);
        const expression_t call = v.call(h, {argument});
        // A refused argument still leaves the call well typed.
        EXPECT_TRUE(checker.annotate(call)) << row.text;
        // Stays empty for accepted arguments, so the comparison below then demands that nothing
        // was reported.
        std::vector<std::string> expectedRecords;
        for (const char* message : row.messages) {
            expectedRecords.push_back(expected(message, "", argument));
        }
        EXPECT_EQ(describe(v.handler.getErrors()), expectedRecords) << row.text;
    }
}

// `f` takes one argument. A missing one is reported on the call, as there is no argument node to
// point at, whereas surplus ones are reported one by one on the extra arguments themselves.
TEST(TypeCheckerCallArguments, ArgumentCount)
{
    Vars v;
    TypeChecker checker(&v.system, &v.handler);
    const expression_t none = v.call(v.f, {});
    const expression_t extra1 = v.lit(2), extra2 = v.lit(3);
    const expression_t many = v.call(v.f, {v.lit(1), extra1, extra2});
    // Calls with wrong counts stay well typed inside a larger expression.
    EXPECT_TRUE(checker.annotate(v.op(PLUS, none, many)));
    EXPECT_EQ(describe(v.handler.getErrors()),
              (std::vector<std::string>{expected("Too few arguments", "", none),
                                        expected("Too many arguments", "", extra1),
                                        expected("Too many arguments", "", extra2)}));
}

// Passes 11 to the int[0,10] parameter of `f`. Unlike a refused operand, a refused argument is
// reported without making the call untyped, so the sum around it still becomes `INT`.
TEST(TypeCheckerCallArguments, RefusedArgumentLeavesEnclosingExpressionTyped)
{
    Vars v;
    TypeChecker checker(&v.system, &v.handler);
    const expression_t argument = v.lit(11);
    const expression_t sum = v.op(PLUS, v.call(v.f, {argument}), v.lit(1));
    EXPECT_TRUE(checker.annotate(sum));
    EXPECT_TRUE(sum.getType() == type_t::INT);
    EXPECT_EQ(
        describe(v.handler.getErrors()),
        std::vector<std::string>{expected(
            "Range of argument is outside of the range of the formal parameter", "", argument)});
}

// A higher number means a channel can stand in for more kinds of parameter, which is the order
// behind the `refused` table above. The urgent prefix decides first: urgent and broadcast together
// give 0, just as urgent alone does.
TEST(TypeCheckerCallArguments, ChannelCapability)
{
    EXPECT_EQ(channelCapability(Network::channel(prefix::URGENT | prefix::BROADCAST)), 0);
    EXPECT_EQ(channelCapability(Network::channel(prefix::URGENT)), 0);
    EXPECT_EQ(channelCapability(Network::channel(prefix::BROADCAST)), 1);
    EXPECT_EQ(channelCapability(Network::channel()), 2);
}

} // namespace

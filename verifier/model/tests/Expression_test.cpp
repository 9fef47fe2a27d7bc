/*
 * Checks the run-time expression nodes for constants, negation, products and commas: their values,
 * the order in which operands are evaluated, visited and released, and how failures travel through
 * them. Probe operands write what happens to them into a log owned by the test, so an order can be
 * compared as a list of strings. None of the nodes used here needs a state, so evaluate() is given
 * a null pointer.
 */
#include "verifier/model/code/Expression.h"
#include "verifier/model/code/ExpressionVisitor.h"
#include "verifier/model/exceptions.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

namespace {

using Log = std::vector<std::string>;
using E = base::Pointer<Expression>;

// An operand that logs its evaluation and its destruction, and optionally
// runs an effect on a shared cell when evaluated.
class Probe : public Expression
{
public:
    Probe(std::string name, Log& log, int value) : name(std::move(name)), log(log), value(value) { }
    ~Probe() override { log.push_back("~" + name); }
    void accept(ExpressionVisitor&) override { log.push_back("visit " + name); }
    int evaluate(PublicState*) const override
    {
        log.push_back(name);
        // A reader assigns the cell its own content, which leaves it unchanged. The result is the
        // cell's content for a reader, and `value` for a writer or a probe without a cell.
        if (cell != nullptr)
            *cell = store ? value : *cell;
        return cell != nullptr && !store ? *cell : value;
    }
    // Evaluation stores the value into `c` (writer) or reads `c` (reader).
    Probe* writes(int* c)
    {
        // Returning the raw pointer allows the call to be chained onto `new` before a smart
        // pointer takes over.
        cell = c, store = true;
        return this;
    }
    Probe* reads(int* c)
    {
        cell = c, store = false;
        return this;
    }

private:
    std::string name;
    // The destructor logs too, so the log must outlive the probe; the tests declare it before
    // their expressions.
    Log& log;
    int value;
    int* cell = nullptr;
    bool store = false;
};

// An operand that cannot be evaluated. The 7 is formatted into the message, which lets a test
// recognise the exception as this one.
class Failing : public Expression
{
public:
    void accept(ExpressionVisitor&) override { }
    int evaluate(PublicState*) const override
    {
        throw CannotEvaluateExpression("Division by zero at line %d", 7);
    }
};

class RecordingVisitor : public ExpressionVisitor
{
public:
    Log seen;
    void visitProduct(Product*) override { seen.push_back("product"); }
    void visitCommaExpression(CommaExpression*) override { seen.push_back("comma"); }
    // Constants are recorded by value, so the log tells the leaves apart.
    void visitConstant(Constant* c) override { seen.push_back(std::to_string(c->getValue())); }
    void visitNotExpression(NotExpression*) override { seen.push_back("not"); }
};

E constant(int v)
{
    return E(new Constant(v));
}

TEST(RunTimeExpressions, Values)
{
    struct Case
    {
        const char* name;
        E expression;
        int expected;
    };
    // Products wrap to 32 bits: INT_MAX * 2 is 2^32 - 2, which reads as -2, and 65536 * 65536 is
    // 2^32, which leaves 0. Negation gives 1 for zero and 0 for other values, negative ones
    // included.
    const Case cases[] = {
        {"constant", constant(-12), -12},
        {"-1 * 5", new Product(constant(-1), constant(5)), -5},
        {"-1 * INT_MIN wraps", new Product(constant(-1), constant(INT_MIN)), INT_MIN},
        {"INT_MAX * 2 wraps", new Product(constant(INT_MAX), constant(2)), -2},
        {"65536 * 65536 wraps", new Product(constant(65536), constant(65536)), 0},
        {"not 0", new NotExpression(constant(0)), 1},
        {"not 1", new NotExpression(constant(1)), 0},
        {"not -3", new NotExpression(constant(-3)), 0},
        {"not INT_MIN", new NotExpression(constant(INT_MIN)), 0},
        {"comma gives the right value", new CommaExpression(constant(4), constant(9)), 9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expression->evaluate(nullptr), c.expected) << c.name;
}

TEST(RunTimeExpressions, EvaluationOrder)
{
    Log log;
    int x = 0;
    // Product evaluates its right operand first.
    E product(new Product(E(new Probe("left", log, 3)), E(new Probe("right", log, -2))));
    EXPECT_EQ(product->evaluate(nullptr), -6);
    EXPECT_EQ(log, (Log{"right", "left"}));

    // Right writes x := 5 before left reads it.
    log.clear();
    // With the right side first, x is 5 when the left reads it, giving 5 * 5 = 25. Evaluating the
    // left first would read 0 and give 0.
    E effect(new Product(E((new Probe("read x", log, 0))->reads(&x)),
                         E((new Probe("x := 5", log, 5))->writes(&x))));
    EXPECT_EQ(effect->evaluate(nullptr), 25);
    EXPECT_EQ(log, (Log{"x := 5", "read x"}));

    // A comma runs the left operand's effect before the right one reads.
    log.clear();
    // x still holds 5 from the product, so it goes back to 0 before the comma stores 4.
    x = 0;
    E comma(new CommaExpression(E((new Probe("x := 4", log, 4))->writes(&x)),
                                E((new Probe("read x", log, 0))->reads(&x))));
    EXPECT_EQ(comma->evaluate(nullptr), 4);
    EXPECT_EQ(log, (Log{"x := 4", "read x"}));
}

TEST(RunTimeExpressions, FailuresPassThrough)
{
    const E fails(new Failing);
    // The failing operand is shared by these nodes and tried on both sides of the binary ones. A
    // comma must pass on a failure of its left operand too, although it discards that operand's
    // value.
    const E wrapped[] = {E(new NotExpression(fails)), E(new CommaExpression(constant(1), fails)),
                         E(new CommaExpression(fails, constant(1))),
                         E(new Product(constant(-1), fails)), E(new Product(fails, constant(-1)))};
    for (const E& e : wrapped) {
        try {
            e->evaluate(nullptr);
            ADD_FAILURE() << "no exception";
        } catch (const CannotEvaluateExpression& error) {
            EXPECT_STREQ(error.what(), "Division by zero at line 7");
        }
    }
}

TEST(RunTimeExpressions, VisitsOperandsBeforeTheNodeLeftFirst)
{
    // Visiting goes left to right even in a product, whose evaluation starts on the right.
    E tree(new CommaExpression(E(new NotExpression(constant(1))),
                               E(new Product(constant(2), E(new NotExpression(constant(3)))))));
    RecordingVisitor visitor;
    tree->accept(visitor);
    EXPECT_EQ(visitor.seen, (Log{"1", "not", "2", "3", "not", "product", "comma"}));

    // The defaults do nothing.
    ExpressionVisitor quiet;
    tree->accept(quiet);
}

TEST(RunTimeExpressions, InnerRangeOfAProduct)
{
    using R = std::pair<int, int>;
    struct Case
    {
        R left, right, expected;
    };
    // The expected range runs from the smallest to the largest of the four products of the ends.
    // For [-2,3] x [4,5] these are -8, -10, 12 and 15, giving [-10,15]; for [-3,-2] squared they
    // are 9, 6, 6 and 4, giving [4,9].
    const Case cases[] = {
        {{-2, 3}, {4, 5}, {-10, 15}},
        {{-2, 3}, {-5, -4}, {-15, 10}},
        {{-1, -1}, {2, 7}, {-7, -2}},
        {{0, 0}, {-9, 9}, {0, 0}},
        {{-3, -2}, {-3, -2}, {4, 9}},
        {{-1, -1}, {INT_MIN, INT_MIN}, {INT_MIN, INT_MIN}}, // 32-bit products
    };
    // The operands of p do not matter, as the ranges are passed in.
    const Product p(constant(0), constant(0));
    for (const Case& c : cases) {
        EXPECT_EQ(p.getInnerRange(c.left, c.right), c.expected)
            << "[" << c.left.first << "," << c.left.second << "] x [" << c.right.first << ","
            << c.right.second << "]";
    }
}

TEST(RunTimeExpressions, SharedOperandOutlivesOneOwner)
{
    Log log;
    E shared(new Probe("shared", log, 1));
    E comma(new CommaExpression(shared, E(new Probe("own", log, 2))));
    E negation(new NotExpression(shared));
    // From here the comma and the negation are the remaining owners. Dropping the comma destroys
    // its own probe but not the shared one, which goes with the negation.
    shared = nullptr;

    comma = nullptr;
    EXPECT_EQ(log, Log{"~own"});
    EXPECT_EQ(negation->evaluate(nullptr), 0);
    EXPECT_EQ(log, (Log{"~own", "shared"}));
    negation = nullptr;
    EXPECT_EQ(log, (Log{"~own", "shared", "~shared"}));

    // Binary nodes release the right operand first.
    log.clear();
    E product(new Product(E(new Probe("L", log, 1)), E(new Probe("R", log, 1))));
    E pair(new CommaExpression(E(new Probe("l", log, 1)), E(new Probe("r", log, 1))));
    product = nullptr;
    pair = nullptr;
    EXPECT_EQ(log, (Log{"~R", "~L", "~r", "~l"}));
}

} // namespace

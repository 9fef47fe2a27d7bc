/*
 * Checks who owns the parts of a statement tree and which visitor operation accept reaches.
 * Statements that log an id when destroyed show the order of deletion, a visitor with one code per
 * class shows the dispatch, and a walker that records the leaves it meets shows the path and
 * result of the default walk. Trees are built with plain new: a part handed to a constructor or to
 * push_stat belongs to its parent, so whoever holds the root has just the root to delete.
 */
#include "modellang/statement.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "modellang/tests/expression_fixture.h"

using namespace ORKA;
using fixture::num;

namespace {

// An empty statement that logs its destruction.
class Tracked : public EmptyStatement
{
public:
    Tracked(std::vector<int>& log, int id) : log(log), id(id) { }
    ~Tracked() override { log.push_back(id); }

private:
    // Held by reference, so the log must be declared before, and thus outlive, whatever owns a
    // Tracked.
    std::vector<int>& log;
    int id;
};

TEST(Statements, BlockDeletesItsStatementsLastFirst)
{
    std::vector<int> log;
    {
        // The inner scope ends the block's life, so that the log can be read after its destructor
        // ran.
        BlockStatement block(frame_t::createFrame());
        for (int id = 1; id <= 3; ++id) {
            block.push_stat(new Tracked(log, id));
        }
        // back must be read before the pop, which takes statement 3 out of the block.
        Statement* last = block.back();
        EXPECT_EQ(block.pop_stat(), last); // ownership passes to us
        delete last;
        // Id 3 listed once means that pop_stat deleted nothing itself. The braces inside the
        // parentheses matter: they make one element of value 3, not three zeros.
        EXPECT_EQ(log, std::vector<int>({3}));
        block.push_stat(new Tracked(log, 4));
        // Statements 1, 2 and 4 are left, and iteration must end on the one that back returns.
        std::vector<Statement*> order(block.begin(), block.end());
        EXPECT_EQ(order.size(), 3u);
        EXPECT_EQ(order.back(), block.back());
    }
    // 3 was deleted by hand; the destructor then goes from the last pushed to the first: 4, 2, 1.
    EXPECT_EQ(log, std::vector<int>({3, 4, 2, 1}));
}

TEST(Statements, CompoundStatementsDeleteTheirParts)
{
    std::vector<int> log;
    frame_t frame = frame_t::createFrame();
    const symbol_t iterator = frame.addSymbol("i", type_t::INT, nullptr);
    std::vector<std::unique_ptr<Statement>> holders;
    holders.emplace_back(new ForStatement(num(0), num(1), num(2), new Tracked(log, 1)));
    holders.emplace_back(new IterationStatement(iterator, frame, new Tracked(log, 2)));
    holders.emplace_back(new WhileStatement(num(1), new Tracked(log, 3)));
    holders.emplace_back(new DoWhileStatement(new Tracked(log, 4), num(1)));
    holders.emplace_back(new IfStatement(num(1), new Tracked(log, 5), new Tracked(log, 6)));
    // The second branch may be null; this statement then logs id 7 alone.
    holders.emplace_back(new IfStatement(num(1), new Tracked(log, 7), nullptr));
    auto* sw = new SwitchStatement(frame, num(1));
    auto* cs = new CaseStatement(frame, num(2));
    // Two levels of ownership: deleting the switch must delete the case, and that in turn
    // statement 8.
    cs->push_stat(new Tracked(log, 8));
    sw->push_stat(cs);
    sw->push_stat(new DefaultStatement(frame));
    holders.emplace_back(sw);
    // Runs the destructors now, while the log can still be checked. An id missing from it would be
    // a leaked part, an id listed twice a double deletion.
    holders.clear();
    EXPECT_EQ(log, std::vector<int>({1, 2, 3, 4, 5, 6, 7, 8}));
}

// Answers a code per statement class, to check the dispatch of accept.
class Dispatch : public StatementVisitor
{
public:
    // The codes run from 1 to 14 in the order of the statements array in the next test, so a new
    // class needs its place in both.
    int visitEmptyStatement(EmptyStatement*) override { return 1; }
    int visitExprStatement(ExprStatement*) override { return 2; }
    int visitForStatement(ForStatement*) override { return 3; }
    int visitIterationStatement(IterationStatement*) override { return 4; }
    int visitWhileStatement(WhileStatement*) override { return 5; }
    int visitDoWhileStatement(DoWhileStatement*) override { return 6; }
    int visitBlockStatement(BlockStatement*) override { return 7; }
    int visitSwitchStatement(SwitchStatement*) override { return 8; }
    int visitCaseStatement(CaseStatement*) override { return 9; }
    int visitDefaultStatement(DefaultStatement*) override { return 10; }
    int visitIfStatement(IfStatement*) override { return 11; }
    int visitBreakStatement(BreakStatement*) override { return 12; }
    int visitContinueStatement(ContinueStatement*) override { return 13; }
    int visitReturnStatement(ReturnStatement*) override { return 14; }
};

TEST(Statements, AcceptCallsTheOperationOfItsClass)
{
    frame_t frame = frame_t::createFrame();
    const symbol_t iterator = frame.addSymbol("i", type_t::INT, nullptr);
    std::unique_ptr<Statement> statements[] = {
        std::make_unique<EmptyStatement>(),
        std::make_unique<ExprStatement>(num(1)),
        std::make_unique<ForStatement>(num(0), num(1), num(2), new EmptyStatement()),
        std::make_unique<IterationStatement>(iterator, frame, new EmptyStatement()),
        std::make_unique<WhileStatement>(num(1), new EmptyStatement()),
        std::make_unique<DoWhileStatement>(new EmptyStatement(), num(1)),
        std::make_unique<BlockStatement>(frame),
        std::make_unique<SwitchStatement>(frame, num(1)),
        std::make_unique<CaseStatement>(frame, num(1)),
        std::make_unique<DefaultStatement>(frame),
        std::make_unique<IfStatement>(num(1), new EmptyStatement(), nullptr),
        std::make_unique<BreakStatement>(),
        std::make_unique<ContinueStatement>(),
        std::make_unique<ReturnStatement>(),
    };
    Dispatch visitor;
    // Element k must answer k + 1: the IterationStatement at index 3 reaches
    // visitIterationStatement and gives 4. The call goes through a Statement pointer, so a class
    // whose accept named another operation would give the wrong code.
    for (int k = 0; k < 14; ++k) {
        EXPECT_EQ(statements[k]->accept(&visitor), k + 1);
    }
    EXPECT_TRUE(ReturnStatement().value.empty());
    EXPECT_EQ(ReturnStatement(num(3)).value.getValue(), 3);
    // The unchecked cast relies on index 3 being the IterationStatement; change it together with
    // the array.
    auto* iteration = static_cast<IterationStatement*>(statements[3].get());
    EXPECT_EQ(iteration->symbol, iterator);
    EXPECT_EQ(iteration->frame, frame);
}

// A walker whose leaves answer their own marks, so that results show which
// statement the default walk ended on.
class Marks : public AbstractStatementVisitor
{
public:
    std::vector<int> visited;
    int visitStatement(Statement* stat) override
    {
        // Leaves other than an ExprStatement have no number to show, so they record and answer -1.
        const auto* mark = dynamic_cast<ExprStatement*>(stat);
        const int value = mark != nullptr ? mark->expr.getValue() : -1;
        visited.push_back(value);
        return value;
    }
};

// A leaf that Marks can tell apart by its number; the caller owns it until it is handed to a
// parent.
Statement* mark(int value)
{
    return new ExprStatement(num(value));
}

// Builds a block with a fresh frame. The block takes over the statements, so the caller has just
// the block to delete.
BlockStatement* block(std::vector<Statement*> statements)
{
    auto* b = new BlockStatement(frame_t::createFrame());
    for (Statement* s : statements) {
        b->push_stat(s);
    }
    return b;
}

TEST(Statements, DefaultWalker)
{
    frame_t frame = frame_t::createFrame();
    const symbol_t iterator = frame.addSymbol("i", type_t::INT, nullptr);
    auto* sw = new SwitchStatement(frame, num(0));
    auto* cs = new CaseStatement(frame, num(1));
    cs->push_stat(mark(21));
    sw->push_stat(cs);
    auto* df = new DefaultStatement(frame);
    df->push_stat(mark(22));
    sw->push_stat(df);

    struct Case
    {
        // Owned by the case; the loop deletes it after the checks.
        Statement* statement;
        int result;
        std::vector<int> visited;
    };
    // A compound answers what its last visited part answered, and an empty block answers 0, even
    // when it follows a mark(1) inside another block. Conditions do not steer the walk: an if on 0
    // still goes through both branches and gives 5 after {4, 5}. The switch goes through its case,
    // then its default, and ends on 22.
    const Case cases[] = {
        {block({}), 0, {}},
        {block({mark(1), mark(2), mark(3)}), 3, {1, 2, 3}},
        {block({
             mark(1),
             block({}),
         }),
         0,
         {1}},
        {new IfStatement(num(0), mark(4), nullptr), 4, {4}},
        {new IfStatement(num(0), mark(4), mark(5)), 5, {4, 5}},
        {new ForStatement(num(0), num(0), num(0), mark(6)), 6, {6}},
        {new IterationStatement(iterator, frame, mark(7)), 7, {7}},
        {new WhileStatement(num(0), block({mark(8), mark(9)})), 9, {8, 9}},
        {new DoWhileStatement(mark(10), num(0)), 10, {10}},
        {sw, 22, {21, 22}},
        {new EmptyStatement(), -1, {-1}},
        {new BreakStatement(), -1, {-1}},
        {new ContinueStatement(), -1, {-1}},
        {new ReturnStatement(num(3)), -1, {-1}},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        // A new visitor per case, as visited only grows.
        Marks visitor;
        EXPECT_EQ(cases[k].statement->accept(&visitor), cases[k].result) << k;
        EXPECT_EQ(visitor.visited, cases[k].visited) << k;
        delete cases[k].statement;
    }

    // Without an override every leaf answers 0.
    AbstractStatementVisitor plain;
    // mark(1) answers 0 here as well, since it is Marks that reads the number, not the base class.
    std::unique_ptr<Statement> body(block({mark(1), new ReturnStatement()}));
    EXPECT_EQ(body->accept(&plain), 0);
}

} // namespace

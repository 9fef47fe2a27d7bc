/*
 * Builds small statement trees by hand, walks a CollectChangesVisitor over them and compares the
 * symbols it gathers with a list of names. The collector writes into a set supplied by its
 * creator: a local one inside collect, or the changes member of a function_t when a call to that
 * function is examined later. Scope creates the symbols and block strings statements together,
 * while the expressions come from the fixture builders. A symbol that is only read must stay out
 * of the set, while a write counts wherever it sits: in a condition, a loop step, a return value
 * or a called function.
 */
#include "modellang/collectchangesvisitor.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "modellang/tests/expression_fixture.h"

using namespace ORKA;
using namespace ORKA::Constants;
using namespace fixture;

namespace {

// Joins the names in the set's own order, which the expected strings show to be the order in which
// the symbols were created, not the order of the writes. An empty set gives "", and no separator
// leads or trails.
std::string names(const std::set<symbol_t>& symbols)
{
    std::string text;
    for (const symbol_t& s : symbols) {
        text += (text.empty() ? "" : " ") + s.getName();
    }
    return text;
}

// Takes ownership of a heap-allocated statement and deletes it on return, so a statement can be
// passed in only once. Each call starts from an empty set, so names left from an earlier tree
// cannot hide a miss.
std::set<symbol_t> collect(Statement* statement)
{
    std::unique_ptr<Statement> owner(statement);
    std::set<symbol_t> changes;
    CollectChangesVisitor collector(changes);
    EXPECT_EQ(statement->accept(&collector), 0);
    return changes;
}

// Holds the variables of a test in frame and the members of a record type in fields, so that a
// member name never becomes a plain variable. The data pointer of make ties a symbol to its
// function_t or variable_t, which the caller must keep alive.
struct Scope
{
    frame_t frame = frame_t::createFrame();
    frame_t fields = frame_t::createFrame();
    symbol_t make(const char* name, type_t type = type_t::INT, void* data = nullptr)
    {
        return frame.addSymbol(name, type, data);
    }
};

// Returns a raw pointer that the caller has to hand on, for instance to collect or to an enclosing
// block. The statements keep the order of the list.
BlockStatement* block(frame_t frame, std::vector<Statement*> statements)
{
    auto* b = new BlockStatement(frame);
    for (Statement* s : statements) {
        b->push_stat(s);
    }
    return b;
}

TEST(CollectChanges, BodyWithEveryWrite)
{
    // x = 1; if (c) y++; else z += 2; for (i = 0; i < 3; i++) a[i] = 0; return w = 5;
    Scope n;
    const symbol_t x = n.make("x"), c = n.make("c"), y = n.make("y"), z = n.make("z");
    const symbol_t i = n.make("i"), w = n.make("w");
    const symbol_t a = n.make("a", type_t::createArray(num(3), type_t::INT));
    Statement* body =
        block(n.frame,
              {new ExprStatement(assign(id(x), num(1))),
               new IfStatement(id(c), new ExprStatement(unary(POSTINCREMENT, id(y))),
                               new ExprStatement(binary(ASSPLUS, id(z), num(2)))),
               new ForStatement(assign(id(i), num(0)), binary(LT, id(i), num(3)),
                                unary(POSTINCREMENT, id(i)),
                                new ExprStatement(assign(index(id(a), id(i)), num(0)))),
               new ReturnStatement(assign(id(w), num(5)))});
    // c is absent because it is only read. Writing a[i] counts as a change of the whole array a,
    // which comes last because it was created after w, although its write precedes the return.
    EXPECT_EQ(names(collect(body)), "x y z i w a");
}

TEST(CollectChanges, EveryStatementKind)
{
    Scope n;
    const symbol_t x = n.make("x"), y = n.make("y"), z = n.make("z"), w = n.make("w");
    const symbol_t it = n.make("it");
    // The member has to exist before dot looks it up by name, or the access would get no valid
    // index. It is created before s, hence "f s" in the table.
    n.fields.addSymbol("f", type_t::INT, nullptr);
    const symbol_t s = n.make("s", type_t::createRecord(n.fields));
    const symbol_t a = n.make("a", type_t::createArray(num(3), type_t::INT));
    frame_t iterationFrame = frame_t::createFrame(n.frame);

    struct Case
    {
        Statement* statement;
        const char* changes;
    };
    // The switch puts one write in each place that can hold one: x in the condition, y in the case
    // label, z in the case body and w in the default body. All four names are expected, so
    // dropping any of these visits shows up.
    auto* sw = new SwitchStatement(n.frame, assign(id(x), num(2)));
    auto* cs = new CaseStatement(n.frame, assign(id(y), num(1)));
    cs->push_stat(new ExprStatement(assign(id(z), num(3))));
    sw->push_stat(cs);
    auto* df = new DefaultStatement(n.frame);
    df->push_stat(new ExprStatement(assign(id(w), num(1))));
    sw->push_stat(df);

    // Each row hands over its statement to collect, which deletes it, so no pointer may appear in
    // two rows.
    const Case cases[] = {
        {new EmptyStatement(), ""},
        {new BreakStatement(), ""},
        {new ContinueStatement(), ""},
        {new ReturnStatement(), ""},
        {new ExprStatement(binary(PLUS, id(x), id(y))), ""},
        // The member and the record it lies in.
        {new ExprStatement(assign(dot(id(s), "f"), num(1))), "f s"},
        {new ExprStatement(assign(index(id(a), id(x)), num(0))), "a"},
        // The iterator itself is not collected.
        {new IterationStatement(it, iterationFrame, new EmptyStatement()), ""},
        {new IterationStatement(it, iterationFrame, new ExprStatement(assign(id(x), id(it)))), "x"},
        {new WhileStatement(binary(LT, unary(POSTINCREMENT, id(x)), num(3)),
                            new ExprStatement(unary(PREDECREMENT, id(y)))),
         "x y"},
        {new DoWhileStatement(new ExprStatement(assign(id(z), num(0))),
                              binary(LT, unary(PREINCREMENT, id(w)), num(3))),
         "z w"},
        {new IfStatement(assign(id(x), num(1)), new ExprStatement(assign(id(y), num(1))), nullptr),
         "x y"},
        {sw, "x y z w"},
        {block(n.frame,
               {new ExprStatement(assign(id(x), num(1))),
                block(n.frame, {new ReturnStatement(assign(id(w), num(2)))})}),
         "x w"},
    };
    for (size_t k = 0; k < std::size(cases); ++k) {
        EXPECT_EQ(names(collect(cases[k].statement)), cases[k].changes) << k;
    }
}

TEST(CollectChanges, CallsOfWhatIsNoFunctionReadNoRecord)
{
    // int x; void f(int p) { x(1); p(); v = 1; } : the first two calls are
    // refused later by the type checker, but the collector runs first.
    Scope n;
    function_t record;
    // The data of x points to a variable_t and that of p is null. A collector that took the
    // callee's data for a function_t without looking at the symbol's type would misread the first
    // and dereference null for the second.
    variable_t xRecord;
    const symbol_t x = n.make("x", type_t::INT, &xRecord);
    xRecord.symbol = x;
    frame_t parameters = frame_t::createFrame();
    const symbol_t p = parameters.addSymbol("p", type_t::INT, nullptr);
    const symbol_t v = n.make("v");
    // The third call has an identifier with an empty symbol as its callee, so there is not even a
    // type to ask for.
    Statement* body =
        block(n.frame,
              {new ExprStatement(call(x, {num(1)})), new ExprStatement(call(p, {})),
               new ExprStatement(expression_t::createNary(
                   position_t(), FUNCALL, {id(symbol_t()), id(v)}, type_t::VOID_TYPE)),
               new ExprStatement(assign(id(v), num(1)))});
    // Being called is no write, so x and p stay out, and v is there through the assignment at the
    // end.
    EXPECT_EQ(names(collect(body)), "v");
}

TEST(CollectChanges, ChangeSetsReachCallers)
{
    // struct { int f; } s; int a, h;
    // void g(bool c) { s.f = 1; (c ? a : h) = 2; }   // the writes of g
    // void k(int& r) { g(true); r++; }               // reach k's callers
    Scope n;
    n.fields.addSymbol("f", type_t::INT, nullptr);
    const symbol_t s = n.make("s", type_t::createRecord(n.fields));
    const symbol_t a = n.make("a"), h = n.make("h"), c = n.make("c", type_t::BOOL);
    const symbol_t local = n.make("q");

    function_t gRecord, kRecord;
    const symbol_t g =
        n.make("g", type_t::createFunction(frame_t::createFrame(), type_t::VOID_TYPE), &gRecord);
    // The link runs both ways: the symbol's data leads to the record, and the record names its
    // symbol. The record's address is needed to create the symbol, so this half can only be set
    // afterwards.
    gRecord.symbol = g;
    frame_t kParameters = frame_t::createFrame();
    const symbol_t r =
        kParameters.addSymbol("r", type_t::INT.setPrefix(true, prefix::REFERENCE), nullptr);
    const symbol_t k =
        n.make("k", type_t::createFunction(kParameters, type_t::VOID_TYPE), &kRecord);
    kRecord.symbol = k;

    // The target of the second assignment is a conditional, and since either branch may be the one
    // written, both a and h are expected. The condition c is only read.
    gRecord.body = block(n.frame,
                         {new ExprStatement(assign(dot(id(s), "f"), num(1))),
                          new ExprStatement(assign(ifThenElse(id(c), id(a), id(h)), num(2)))});
    // g is collected before k, because the set expected for k includes writes that appear only in
    // the body of g.
    CollectChangesVisitor gCollector(gRecord.changes);
    gRecord.body->accept(&gCollector);
    EXPECT_EQ(names(gRecord.changes), "f s a h");

    kRecord.body = block(
        n.frame, {new ExprStatement(call(g, {})), new ExprStatement(unary(POSTINCREMENT, id(r)))});
    CollectChangesVisitor kCollector(kRecord.changes);
    kRecord.body->accept(&kCollector);
    EXPECT_EQ(names(kRecord.changes), "f s a h r");

    // A guard k(q) changes the global record s and h, and the argument q.
    const expression_t guard = call(k, {id(local)});
    // One symbol is asked for at a time, so a hit on one cannot cover for another. The argument q
    // is in no collected set: it counts because it is bound to the reference parameter r, which k
    // increments.
    for (const symbol_t& global : {s, h, a, local}) {
        EXPECT_TRUE(guard.changesVariable({global})) << global.getName();
    }
    EXPECT_FALSE(guard.changesVariable({c}));
}

} // namespace

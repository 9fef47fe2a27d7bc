// The query's memo of atoms that read only locations: what the sink is
// given is what evaluating the property on each state gives, also where
// states share their locations but not their integers, and an atom that
// reads anything besides locations gets no memo.
#include "dbm/dbm.h"
#include "modellang/symbols.h"
#include "verifier/model/code/Opcode.h"
#include "verifier/model/code/Program.h"
#include "verifier/model/code/VariableTable.h"
#include "verifier/model/conditions/AndExpr.h"
#include "verifier/model/conditions/OrExpr.h"
#include "verifier/model/conditions/TCTLExpressionAdaptor.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/tests/support/SystemFixture.h"
#include "verifier/pipeline/keys.h"
#include "verifier/search/query/LocationValueMemo.h"
#include "verifier/search/query/QueryFilter.h"
#include "verifier/search/tests/transitionRecording.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using fixture::NetworkSpec;
using fixture::SystemFixture;
using testing_support::RecordingStateSink;

NetworkSpec network()
{
    NetworkSpec n;
    n.clock("x");
    n.intVariable("k", 0, 3);
    fixture::ProcessSpec& p = n.process("P");
    p.location("a");
    p.location("b");
    p.location("c");
    fixture::ProcessSpec& q = n.process("Q");
    q.location("a");
    q.location("b");
    return n;
}

struct Ins
{
    Opcode op;
    std::optional<int32_t> operand;
    Ins(Opcode o) : op(o) { }
    Ins(Opcode o, int32_t value) : op(o), operand(value) { }
};

// Bytecode over the fixture's locations and its integer k, compiled into
// one program as the condition compiler would.
class Code
{
public:
    explicit Code(const SystemFixture& f)
        : table(new VariableTable), frame(ORKA::frame_t::createFrame())
    {
        Variable* root = table->addConstant(nullptr, ORKA::symbol_t(), 0);
        pb = reference(table->addLocation(root, symbol("P.b"), 0, f.location(0, 1)));
        pc = reference(table->addLocation(root, symbol("P.c"), 0, f.location(0, 2)));
        qa = reference(table->addLocation(root, symbol("Q.a"), 1, f.location(1, 0)));
        k = reference(table->addVariable(root, symbol("k"), 0));
        program = new Program(table);
    }

    base::Pointer<Expression> expression(const std::vector<Ins>& code)
    {
        const int start = program->size();
        for (const Ins& i : code) {
            program->add(1, word(i.op));
            if (i.operand)
                program->add(1, *i.operand);
        }
        return new ProgramExpression(program, start);
    }
    base::Pointer<TCTLExpression> atom(const std::vector<Ins>& code)
    {
        return new TCTLExpressionAdaptor(expression(code));
    }

    int32_t pb, pc, qa, k;

private:
    ORKA::symbol_t symbol(const std::string& name)
    {
        return frame.addSymbol(name, ORKA::type_t::INT, nullptr);
    }
    static int32_t reference(const Variable* v) { return static_cast<int32_t>(v->getIndex()); }

    base::Pointer<VariableTable> table;
    ORKA::frame_t frame;
    base::Pointer<Program> program;
};

// A state of the fixture: P's and Q's local locations and k.
struct Point
{
    int p, q, k;
};

// Every combination, the integer varying fastest and then once more in
// reverse, so that each location pair is met first with every k.
std::vector<Point> walk()
{
    std::vector<Point> points;
    for (int p = 0; p < 3; ++p)
        for (int q = 0; q < 2; ++q)
            for (int k = 0; k < 4; ++k)
                points.push_back({p, q, k});
    const std::vector<Point> forward = points;
    points.insert(points.end(), forward.rbegin(), forward.rend());
    return points;
}

TEST(QueryLocationMemo, GivesTheSinkWhatEvaluatingEachStateGives)
{
    SystemFixture f(network());
    Code c(f);
    using enum Opcode;
    const auto pbOrQa = [&] {
        return std::vector<Ins>{{push, c.pb}, loadvar, lnot, {push, c.qa}, loadvar,
                                lnot,         land,    lnot, halt};
    };
    struct Case
    {
        const char* name;
        base::Pointer<TCTLExpression> property;
        size_t memos;
        // The oracle: how many times the sink gets the state.
        std::function<int(const Point&)> deliveries;
    };
    const base::Pointer<TCTLExpression> shared = c.atom(pbOrQa());
    const Case cases[] = {
        {"P.b || Q.a", c.atom(pbOrQa()), 1,
         [](const Point& s) { return s.p == 1 || s.q == 0 ? 1 : 0; }},
        {"not (P.b || Q.a), through the adaptor's negation", c.atom(pbOrQa())->negate(), 1,
         [](const Point& s) { return s.p == 1 || s.q == 0 ? 0 : 1; }},
        {"P.c && k == 2 reads an integer",
         c.atom({{push, c.pc}, loadvar, {push, c.k}, loadvar, {push, 2}, eq, land, halt}), 0,
         [](const Point& s) { return s.p == 2 && s.k == 2 ? 1 : 0; }},
        {"P.c + k < 2 reads an integer",
         c.atom({{push, c.pc}, loadvar, {push, c.k}, loadvar, plus, {push, 2}, lt, halt}), 0,
         [](const Point& s) { return (s.p == 2 ? 1 : 0) + s.k < 2 ? 1 : 0; }},
        {"(P.b || Q.a) && k >= 1: only the first atom",
         conjunction(c.atom(pbOrQa()), c.atom({{push, 1}, {push, c.k}, loadvar, le, halt})), 1,
         [](const Point& s) { return (s.p == 1 || s.q == 0) && s.k >= 1 ? 1 : 0; }},
        {"one atom in two conjunctions: (A && P.c) || (A && k == 0)",
         new OrExpr(conjunction(shared, c.atom({{push, c.pc}, loadvar, halt})),
                    conjunction(shared, c.atom({{push, c.k}, loadvar, {push, 0}, eq, halt}))),
         2,
         [](const Point& s) {
             const bool a = s.p == 1 || s.q == 0;
             return (a && s.p == 2 ? 1 : 0) + (a && s.k == 0 ? 1 : 0);
         }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        QueryFilter query;
        RecordingStateSink sink;
        int delivered = 0;
        sink.hook = [&](GlobalState*) { ++delivered; };
        query.setSink(&sink);
        pipeline::EXPRESSION_KEY.send(query, test.property.get());
        EXPECT_EQ(query.memoCount(), test.memos);
        // A second search forgets nothing it must not: the same answers.
        for (int search = 0; search < 2; ++search) {
            query.prepare();
            for (const Point& s : walk()) {
                SCOPED_TRACE(::testing::Message() << "search " << search << " P " << s.p << " Q "
                                                  << s.q << " k " << s.k);
                delivered = 0;
                EXPECT_TRUE(query.tryPut(OwnedState(f.state({s.p, s.q}, {s.k}))));
                EXPECT_EQ(delivered, test.deliveries(s));
            }
        }
    }
}

// An entry per combination of the compared locations; no memo for atoms
// that read anything else or may fail.
TEST(QueryLocationMemo, SizesItsTableByTheComparedLocations)
{
    SystemFixture f(network());
    Code c(f);
    using enum Opcode;
    LocationValueMemo memo;
    // P: in b, in c or neither; Q: in a or not.
    EXPECT_TRUE(memo.build(
        c.atom(
             {{push, c.pb}, loadvar, {push, c.pc}, loadvar, bor, {push, c.qa}, loadvar, land, halt})
            .get()));
    EXPECT_EQ(memo.size(), 6u);
    // Distinct combinations pick distinct entries; one combination one entry.
    std::vector<int8_t*> entries;
    for (int p = 0; p < 3; ++p)
        for (int q = 0; q < 2; ++q) {
            GlobalState* first = f.state({p, q}, {0});
            GlobalState* second = f.state({p, q}, {3});
            int8_t* entry = &memo.entryOf(first);
            EXPECT_EQ(entry, &memo.entryOf(second));
            EXPECT_EQ(*entry, LocationValueMemo::UNKNOWN);
            for (int8_t* before : entries)
                EXPECT_NE(before, entry);
            entries.push_back(entry);
            *entry = 1;
            first->release();
            second->release();
        }
    memo.forget();
    for (int8_t* entry : entries)
        EXPECT_EQ(*entry, LocationValueMemo::UNKNOWN);

    EXPECT_TRUE(memo.build(c.atom({{push, 1}, halt}).get()));
    EXPECT_EQ(memo.size(), 1u) << "a constant has one combination";
    EXPECT_FALSE(memo.build(c.atom({{push, c.k}, loadvar, halt}).get()));
    EXPECT_EQ(memo.size(), 0u);
    EXPECT_FALSE(memo.build(fixture::clockCondition({{0, fixture::NO_CLOCK}}).get()));
    EXPECT_FALSE(memo.build(c.atom({{push, 1}, {push, c.pb}, loadvar, div, halt}).get()))
        << "code that may fail";
}

} // namespace

#include "modelstate.h"

#include <climits>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "dbm/dbm.h"
#include "modellang/interpreter.h"
#include "verifier/model/code/ExpressionVisitor.h"
#include "verifier/model/code/Opcode.h"
#include "verifier/model/code/Program.h"
#include "verifier/model/exceptions.h"

namespace {

// One instruction: an opcode, or an opcode with its operand. A raw word
// (not an opcode) is written as Ins::raw.
struct Ins
{
    int32_t op;
    std::optional<int32_t> operand;
    Ins(Opcode o) : op(word(o)) { }
    Ins(Opcode o, int32_t value) : op(word(o)), operand(value) { }
    static Ins raw(int32_t w)
    {
        Ins i(Opcode::nop);
        i.op = w;
        return i;
    }
};
using Code = std::vector<Ins>;

using enum Opcode;

// Appends `code` to `program`, instruction k (from 1) on source line
// `firstLine` + k - 1; answers the address of the first word.
int assemble(Program& program, const Code& code, int firstLine = 1)
{
    const int start = program.size();
    int line = firstLine;
    for (const Ins& i : code) {
        program.add(line, i.op);
        if (i.operand)
            program.add(line, *i.operand);
        ++line;
    }
    return start;
}

// The outcome of a run: its value, or the class and text of its failure.
struct Outcome
{
    std::optional<int> value;
    std::string error; // "<class>: <text>"
    bool operator==(const Outcome&) const = default;
};

Outcome value(int v)
{
    return {v, ""};
}
Outcome cannot(const std::string& text)
{
    return {std::nullopt, "CannotEvaluateExpression: " + text};
}
Outcome bug(const std::string& text)
{
    return {std::nullopt, "Bug: " + text};
}
Outcome runtime(const std::string& text)
{
    return {std::nullopt, "RuntimeError: " + text};
}

std::ostream& operator<<(std::ostream& out, const Outcome& o)
{
    return o.value ? out << *o.value : out << o.error;
}

Outcome run(Program& program, PublicState* state, int start)
{
    try {
        return value(program.run(state, start));
    } catch (const CannotEvaluateExpression& e) {
        return {std::nullopt, std::string("CannotEvaluateExpression: ") + e.what()};
    } catch (const Bug& e) {
        return {std::nullopt, std::string("Bug: ") + e.what()};
    } catch (const RuntimeError& e) {
        return {std::nullopt, std::string("RuntimeError: ") + e.what()};
    }
}

class Interpreter : public ModelState
{
protected:
    Program& program()
    {
        if (!code)
            code = new Program(table);
        return *code;
    }
    // Assembles and runs `c` on state() (or `on`).
    Outcome run(const Code& c, PublicState* on = nullptr)
    {
        const int start = assemble(program(), c);
        return ::run(program(), on ? on : state(), start);
    }
    int ref(const Variable* v) { return static_cast<int>(v->getIndex()); }

    base::Pointer<Program> code;
};

struct Case
{
    const char* name;
    Code code;
    Outcome expected;
};

// Opcodes on values alone. Errors name the line of the failing opcode,
// which is its position in the code here.
TEST_F(Interpreter, Arithmetic)
{
    const Case cases[] = {
        {"7 / 2", {{push, 7}, {push, 2}, div, halt}, value(3)},
        {"-7 / 2", {{push, -7}, {push, 2}, div, halt}, value(-3)},
        {"7 / -2", {{push, 7}, {push, -2}, div, halt}, value(-3)},
        {"-7 % 2", {{push, -7}, {push, 2}, mod, halt}, value(-1)},
        {"7 % -2", {{push, 7}, {push, -2}, mod, halt}, value(1)},
        {"INT_MIN / -1", {{push, INT_MIN}, {push, -1}, div, halt}, value(INT_MIN)},
        {"INT_MIN % -1", {{push, INT_MIN}, {push, -1}, mod, halt}, value(0)},
        {"5 / -1", {{push, 5}, {push, -1}, div, halt}, value(-5)},
        {"5 / 0", {{push, 5}, {push, 0}, div, halt}, cannot("Division by zero at line 3")},
        {"5 % 0", {nop, {push, 5}, {push, 0}, mod, halt}, cannot("Division by zero at line 4")},
        {"INT_MAX + 1", {{push, INT_MAX}, {push, 1}, plus, halt}, value(INT_MIN)},
        {"-3 + 5", {{push, -3}, {push, 5}, plus, halt}, value(2)},
        {"65536 * 65536", {{push, 65536}, {push, 65536}, mult, halt}, value(0)},
        {"INT_MIN * -1", {{push, INT_MIN}, {push, -1}, mult, halt}, value(INT_MIN)},
        {"-6 * 7", {{push, -6}, {push, 7}, mult, halt}, value(-42)},
        {"-INT_MIN", {{push, INT_MIN}, uminus, halt}, value(INT_MIN)},
        {"-5", {{push, 5}, uminus, halt}, value(-5)},
        {"12 & 10", {{push, 12}, {push, 10}, band, halt}, value(8)},
        {"12 | 10", {{push, 12}, {push, 10}, bor, halt}, value(14)},
        {"12 ^ 10", {{push, 12}, {push, 10}, bxor, halt}, value(6)},
        {"1 << 33", {{push, 1}, {push, 33}, blsh, halt}, value(2)},
        {"1 << 31", {{push, 1}, {push, 31}, blsh, halt}, value(INT_MIN)},
        {"-1 << 4", {{push, -1}, {push, 4}, blsh, halt}, value(-16)},
        {"1 << -1",
         {{push, 1}, {push, -1}, blsh, halt},
         cannot("Left shift count is negative at line 3")},
        {"-8 >> 1", {{push, -8}, {push, 1}, brsh, halt}, value(-4)},
        {"-1 >> 40", {{push, -1}, {push, 40}, brsh, halt}, value(-1)},
        {"256 >> 36", {{push, 256}, {push, 36}, brsh, halt}, value(16)},
        {"INT_MIN >> 31", {{push, INT_MIN}, {push, 31}, brsh, halt}, value(-1)},
        {"8 >> -1",
         {{push, 8}, {push, -1}, brsh, halt},
         cannot("Right shift count is negative at line 3")},
        {"2 && -1", {{push, 2}, {push, -1}, land, halt}, value(1)},
        {"0 && 5", {{push, 0}, {push, 5}, land, halt}, value(0)},
        {"5 && 0", {{push, 5}, {push, 0}, land, halt}, value(0)},
        {"3 < 3", {{push, 3}, {push, 3}, lt, halt}, value(0)},
        {"-1 < 0", {{push, -1}, {push, 0}, lt, halt}, value(1)},
        {"3 <= 3", {{push, 3}, {push, 3}, le, halt}, value(1)},
        {"4 <= 3", {{push, 4}, {push, 3}, le, halt}, value(0)},
        {"-2 == -2", {{push, -2}, {push, -2}, eq, halt}, value(1)},
        {"-2 == 2", {{push, -2}, {push, 2}, eq, halt}, value(0)},
        {"-3 min 2", {{push, -3}, {push, 2}, min, halt}, value(-3)},
        {"2 min -3", {{push, 2}, {push, -3}, min, halt}, value(-3)},
        {"-3 max 2", {{push, -3}, {push, 2}, max, halt}, value(2)},
        {"!0", {{push, 0}, lnot, halt}, value(1)},
        {"!-5", {{push, -5}, lnot, halt}, value(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.code), c.expected);
    }
}

// The binary instructions compute what the constant interpreter computes
// for their operators, and refuse the same operands (a zero divisor, a
// negative shift count), on edge values of both operands.
TEST_F(Interpreter, BinaryInstructionsAgreeWithTheConstantInterpreter)
{
    using namespace ORKA::Constants;
    const std::pair<kind_t, Opcode> operators[] = {
        {PLUS, plus},    {MULT, mult},       {DIV, div},
        {MOD, mod},      {BIT_AND, band},    {BIT_OR, bor},
        {BIT_XOR, bxor}, {BIT_LSHIFT, blsh}, {BIT_RSHIFT, brsh},
        {AND, land},     {MIN, Opcode::min}, {MAX, Opcode::max},
        {LT, lt},        {LE, le},           {EQ, eq}};
    const int32_t edges[] = {0, 1, -1, 2, -7, 31, 32, 33, -32, 65536, INT_MAX, INT_MIN};
    const ORKA::Interpreter constants;
    for (const auto& [kind, op] : operators) {
        for (const int32_t a : edges) {
            for (const int32_t b : edges) {
                SCOPED_TRACE(std::to_string(a) + " " + mnemonic(op) + " " + std::to_string(b));
                const Outcome outcome = run({{push, a}, {push, b}, op, halt});
                try {
                    EXPECT_EQ(outcome, value(constants.evaluateBinary(a, kind, b)));
                } catch (const ORKA::InterpreterException&) {
                    EXPECT_FALSE(outcome.value);
                    EXPECT_NE(outcome.error.find(" at line 3"), std::string::npos) << outcome;
                }
            }
        }
    }
}

TEST_F(Interpreter, StackAndControlFlow)
{
    Program& p = program();
    const Case cases[] = {
        {"copy", {{push, 6}, copy, mult, halt}, value(36)},
        {"pop", {{push, 1}, {push, 2}, pop, halt}, value(1)},
        {"swap", {{push, 3}, {push, 10}, swap, div, halt}, value(3)},
        {"data leaves slots", {{push, 5}, {data, 2}, pop, pop, halt}, value(5)},
        {"data 0", {{push, 5}, {data, 0}, halt}, value(5)},
        {"nop", {{push, 4}, nop, nop, halt}, value(4)},
        {"halt on an empty stack", {halt}, value(0)},
        {"after a value was popped", {{push, 9}, pop, halt}, value(0)},
        {"word 34", {{push, 1}, Ins::raw(34), halt}, bug("Unsupported operation")},
        {"word -1", {Ins::raw(-1)}, bug("Unsupported operation")},
        {"data -1", {{push, 5}, {data, -1}, halt}, bug("Unsupported operation")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.code), c.expected);
    }

    // push 1; jmp over push 99; halt -> 1
    int start = p.size();
    EXPECT_EQ(run({{push, 1}, {jmp, start + 6}, {push, 99}, halt}), value(1));
    // jmpz taken on 0, not taken on 5: the value left tells which way.
    for (const auto& [condition, expected] : {std::pair{0, 20}, std::pair{5, 10}}) {
        start = p.size();
        EXPECT_EQ(run({{push, condition}, {jmpz, start + 7}, {push, 10}, halt, {push, 20}, halt}),
                  value(expected))
            << condition;
    }
}

// A function body: a label is the address of the body's first word.
TEST_F(Interpreter, CallsNestAndReturnInPlaceOfTheAddress)
{
    Program& p = program();
    // h: push 100; return
    const int h = assemble(p, {{push, 100}, ret}, 30);
    // g: push h; call; push 10; plus; return
    const int g = assemble(p, {{push, h}, call, {push, 10}, plus, ret}, 20);
    // f: push g; call; push 1; plus; return
    const int f = assemble(p, {{push, g}, call, {push, 1}, plus, ret}, 10);
    // A body that leaves values below its result.
    const int messy = assemble(p, {{push, 1}, {push, 2}, {push, 3}, ret}, 40);
    // A body that pushes nothing returns its frame's empty first slot.
    const int empty = assemble(p, {ret}, 50);

    EXPECT_EQ(run({{push, f}, call, halt}), value(111));
    // Values below the call stay; the result takes the address's slot.
    EXPECT_EQ(run({{push, 5}, {push, f}, call, plus, halt}), value(116));
    EXPECT_EQ(run({{push, 7}, {push, messy}, call, plus, halt}), value(10));
    EXPECT_EQ(run({{push, 7}, {push, messy}, call, pop, halt}), value(7));
    EXPECT_EQ(run({{push, 7}, {push, empty}, call, plus, halt}), value(7));
    // The program is reusable: run f again directly through an expression.
    const int twice = assemble(p, {{push, f}, call, {push, f}, call, plus, halt});
    ProgramExpression expression(code, twice);
    EXPECT_EQ(expression.evaluate(state()), 222);

    // Visitors see bytecode as an opaque leaf.
    struct Counting : ExpressionVisitor
    {
        int calls = 0;
        void visitProduct(Product*) override { ++calls; }
        void visitCommaExpression(CommaExpression*) override { ++calls; }
        void visitConstant(Constant*) override { ++calls; }
        void visitNotExpression(NotExpression*) override { ++calls; }
    } visitor;
    expression.accept(visitor);
    EXPECT_EQ(visitor.calls, 0);
}

TEST_F(Interpreter, LongCallChainsGrowTheStack)
{
    // f_k calls f_(k+1) and adds 1; the last returns 0. Each level holds a
    // saved frame, a return address and a value: 2,000 levels need far more
    // than 1024 words.
    constexpr int depth = 2000;
    Program& p = program();
    std::vector<int> entry(depth + 1);
    entry[depth] = assemble(p, {{push, 0}, ret});
    for (int k = depth - 1; k >= 0; --k)
        entry[k] = assemble(p, {{push, entry[k + 1]}, call, {push, 1}, plus, ret});
    const int main = assemble(p, {{push, -5}, {push, entry[0]}, call, plus, halt});

    EXPECT_EQ(::run(p, state(), main), value(depth - 5));
    // The grown stack serves the next runs, long and short.
    EXPECT_EQ(::run(p, state(), main), value(depth - 5));
    EXPECT_EQ(run({{push, 2}, {push, 3}, plus, halt}), value(5));

    // Deep expressions grow it too: 3,000 pushes, then 2,999 additions.
    Code sum;
    for (int i = 1; i <= 3000; ++i)
        sum.push_back({push, i});
    for (int i = 1; i < 3000; ++i)
        sum.push_back(plus);
    sum.push_back(halt);
    EXPECT_EQ(run(sum), value(3000 * 3001 / 2));
}

TEST_F(Interpreter, VariablesThroughReferences)
{
    RegularVariable* a = integer("a", 0, 3);
    RegularVariable* b = integer("b", -10, 10);
    StaticVariable* arr =
        table->addStaticVariable(root, symbol("arr"), "arr", -1073741823, 1073741823);
    RegularVariable* e0 = integer("arr[0]", 0, 9, arr);
    RegularVariable* e1 = integer("arr[1]", 0, 9, arr);
    ConstantVariable* n = table->addConstant(root, symbol("N"), 42);
    GlobalState* st = state();
    integerValue(a->getOffset()) = 2;
    integerValue(b->getOffset()) = -4;
    integerValue(e0->getOffset()) = 5;
    integerValue(e1->getOffset()) = 6;

    struct StateCase
    {
        const char* name;
        Code code;
        Outcome expected;
        std::vector<int32_t> after; // a, b, arr[0], arr[1]
    };
    const std::vector<int32_t> unchanged = {2, -4, 5, 6};
    const StateCase cases[] = {
        {"read a", {{push, ref(a)}, loadvar, halt}, value(2), unchanged},
        {"read a constant", {{push, ref(n)}, loadvar, halt}, value(42), unchanged},
        {"a := 3 leaves the reference",
         {{push, ref(a)}, {push, 3}, assign, halt},
         value(ref(a)),
         {3, -4, 5, 6}},
        {"a := 3 then read",
         {{push, ref(a)}, {push, 3}, assign, loadvar, halt},
         value(3),
         {3, -4, 5, 6}},
        {"a := 4",
         {{push, ref(a)}, {push, 4}, assign, halt},
         cannot("Assignment to variable a at line 3 is out of range"),
         unchanged},
        {"b := -11",
         {nop, {push, ref(b)}, {push, -11}, assign, halt},
         cannot("Assignment to variable b at line 4 is out of range"),
         unchanged},
        {"a += 1", {{push, ref(a)}, {push, 1}, increment, loadvar, halt}, value(3), {3, -4, 5, 6}},
        {"a += 2",
         {{push, ref(a)}, {push, 2}, increment, halt},
         cannot("Increment on variable a at line 3 is out of range"),
         unchanged},
        {"b += -7",
         {{push, ref(b)}, {push, -7}, increment, halt},
         cannot("Increment on variable b at line 3 is out of range"),
         unchanged},
        {"b := 1 stays when a later store fails",
         {{push, ref(b)}, {push, 1}, assign, pop, {push, ref(a)}, {push, 9}, assign, halt},
         cannot("Assignment to variable a at line 7 is out of range"),
         {2, 1, 5, 6}},
        {"arr[1]", {{push, ref(arr)}, {push, 1}, array, loadvar, halt}, value(6), unchanged},
        {"arr[0]", {{push, ref(arr)}, {push, 0}, array, halt}, value(ref(e0)), unchanged},
        {"arr[1] := 0",
         {{push, ref(arr)}, {push, 1}, array, {push, 0}, assign, halt},
         value(ref(e1)),
         {2, -4, 5, 0}},
        {"arr[2]",
         {{push, ref(arr)}, {push, 2}, array, halt},
         cannot("Array index out of range at line 3"),
         unchanged},
        {"arr[-1]",
         {{push, ref(arr)}, {push, -1}, array, halt},
         cannot("Negative array index at line 3"),
         unchanged},
        {"arr[INT_MIN]",
         {{push, ref(arr)}, {push, INT_MIN}, array, halt},
         cannot("Negative array index at line 3"),
         unchanged},
        {"an element of a leaf",
         {{push, ref(a)}, {push, 0}, array, halt},
         cannot("Array index out of range at line 3"),
         unchanged},
        {"N := 1",
         {{push, ref(n)}, {push, 1}, assign, halt},
         bug("Variable::setValue() should never be called."),
         unchanged},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.name);
        integerValue(a->getOffset()) = 2;
        integerValue(b->getOffset()) = -4;
        integerValue(e0->getOffset()) = 5;
        integerValue(e1->getOffset()) = 6;
        EXPECT_EQ(run(c.code), c.expected);
        const int32_t* v = st->getIntegerReference();
        EXPECT_EQ((std::vector<int32_t>{v[a->getOffset()], v[b->getOffset()], v[e0->getOffset()],
                                        v[e1->getOffset()]}),
                  c.after);
    }
}

// assignN over t = { f; g[2]; s { h; k[2] } } from a source of the same
// shape held in static variables.
TEST_F(Interpreter, CompoundAssignmentCopiesLeafByLeaf)
{
    const int lo = -1073741823, hi = 1073741823;
    StaticVariable* t = table->addStaticVariable(root, symbol("t"), "t", lo, hi);
    RegularVariable* tf = integer("t.f", 0, 9, t);
    StaticVariable* tg = table->addStaticVariable(t, {}, "t.g", lo, hi);
    RegularVariable* tg0 = integer("t.g[0]", 0, 9, tg);
    RegularVariable* tg1 = integer("t.g[1]", 0, 9, tg);
    StaticVariable* ts = table->addStaticVariable(t, {}, "t.s", lo, hi);
    RegularVariable* tsh = integer("t.s.h", 0, 9, ts);
    StaticVariable* tsk = table->addStaticVariable(ts, {}, "t.s.k", lo, hi);
    RegularVariable* tsk0 = integer("t.s.k[0]", 0, 9, tsk);
    RegularVariable* tsk1 = integer("t.s.k[1]", 0, 9, tsk);
    const std::vector<RegularVariable*> leaves = {tf, tg0, tg1, tsh, tsk0, tsk1};

    StaticVariable* u = table->addStaticVariable(root, symbol("u"), "u", lo, hi);
    std::vector<StaticVariable*> sources;
    auto leaf = [&](Variable* parent) {
        sources.push_back(table->addStaticVariable(parent, {}, "", lo, hi));
    };
    leaf(u);
    StaticVariable* ug = table->addStaticVariable(u, {}, "", lo, hi);
    leaf(ug);
    leaf(ug);
    StaticVariable* us = table->addStaticVariable(u, {}, "", lo, hi);
    leaf(us);
    StaticVariable* uk = table->addStaticVariable(us, {}, "", lo, hi);
    leaf(uk);
    leaf(uk);
    GlobalState* st = state();

    auto targetValues = [&] {
        std::vector<int32_t> values;
        for (RegularVariable* v : leaves)
            values.push_back(v->getValue(st));
        return values;
    };
    auto fill = [&](std::vector<int32_t> values) {
        for (std::size_t i = 0; i < sources.size(); ++i)
            ASSERT_TRUE(sources[i]->setValue(nullptr, values[i]));
    };

    fill({1, 2, 3, 4, 5, 6});
    EXPECT_EQ(run({{push, ref(t)}, {push, ref(u)}, assignN, halt}), value(ref(t)));
    EXPECT_EQ(targetValues(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));

    // The fourth leaf is refused: the three before it keep their new values,
    // the rest their old ones; the message names the target.
    fill({7, 8, 9, 10, 0, 0});
    EXPECT_EQ(run({{push, ref(t)}, {push, ref(u)}, assignN, halt}),
              cannot("Assignment to variable t at line 3 is out of range"));
    EXPECT_EQ(targetValues(), (std::vector<int32_t>{7, 8, 9, 4, 5, 6}));

    // A part of a compound and a leaf are copied the same way.
    fill({0, 0, 0, 3, 2, 1});
    EXPECT_EQ(run({{push, ref(ts)},
                   {push, ref(us)},
                   assignN,
                   pop,
                   {push, ref(tf)},
                   {push, ref(sources[5])},
                   assignN,
                   loadvar,
                   halt}),
              value(1));
    EXPECT_EQ(targetValues(), (std::vector<int32_t>{1, 8, 9, 3, 2, 1}));

    // Shapes that differ are a fault of the compiled code, not a wild read.
    EXPECT_EQ(run({{push, ref(t)}, {push, ref(ug)}, assignN, halt}),
              bug("Compound assignment between values of different shapes"));
    EXPECT_EQ(run({{push, ref(tg)}, {push, ref(sources[0])}, assignN, halt}),
              bug("Compound assignment between values of different shapes"));
}

// cexpr answers whether some valuation of the zone satisfies x_i - x_j < c
// (strict) or <= c. The oracle intersects the zone with the constraint.
TEST_F(Interpreter, ClockConditionsOnZones)
{
    const ClockVariable* clocks[] = {nullptr, clock("x"), clock("y")};
    GlobalState* st = state();
    UnpackedRegion* zone = st->getZone();
    const uint32_t dim = zone->getDimension();
    ASSERT_EQ(dim, 3u);
    auto reference = [&](int k) { return k == 0 ? 0 : ref(clocks[k]); }; // clock 0 is the root

    struct Bound
    {
        uint32_t i, j;
        int32_t c;
        bool strict;
    };
    using Zone = std::vector<Bound>;
    const Zone zones[] = {
        {},                                                    // unconstrained
        {{0, 1, -3, false}, {1, 0, 10, false}},                // 3 <= x <= 10
        {{0, 1, -5, false}, {1, 0, 10, false}},                // 5 <= x <= 10
        {{1, 2, 0, false}, {2, 1, 0, false}, {1, 0, 4, true}}, // x == y < 4
        {{1, 2, 2, true}, {0, 2, -1, true}, {2, 0, 6, false}}, // x - y < 2, 1 < y <= 6
    };
    auto make = [&](const Zone& z) {
        dbm_init(zone->getMatrix(), dim);
        for (const Bound& b : z)
            ASSERT_TRUE(
                dbm_constrain1(zone->getMatrix(), dim, b.i, b.j, dbm_bound2raw(b.c, b.strict)));
    };

    int checked = 0;
    for (const Zone& z : zones) {
        for (uint32_t i = 0; i < dim; ++i)
            for (uint32_t j = 0; j < dim; ++j)
                for (int32_t c : {-11, -6, -5, -3, -1, 0, 1, 2, 3, 4, 5, 6, 10, 11})
                    for (bool strict : {false, true}) {
                        if (i == j)
                            continue;
                        make(z);
                        std::vector<int32_t> copy(zone->getMatrix(), zone->getMatrix() + dim * dim);
                        const bool satisfiable =
                            dbm_constrain1(copy.data(), dim, i, j, dbm_bound2raw(c, strict));
                        const Outcome got = run({{push, reference(static_cast<int>(i))},
                                                 {push, reference(static_cast<int>(j))},
                                                 {push, c},
                                                 {push, strict ? 1 : 0},
                                                 cexpr,
                                                 halt});
                        ASSERT_EQ(got, value(satisfiable ? 1 : 0))
                            << "zone " << (&z - zones) << ": x" << i << " - x" << j
                            << (strict ? " < " : " <= ") << c;
                        // The zone is only read.
                        make(z);
                        ++checked;
                    }
    }
    EXPECT_EQ(checked, 5 * 6 * 14 * 2);

    // The three cases stated for it, spelled out: x < 5 on 3 <= x <= 10
    // holds somewhere, not on 5 <= x <= 10, where x <= 5 does.
    const Code xBelow5 = {{push, ref(clocks[1])}, {push, 0}, {push, 5}, {push, 1}, cexpr, halt};
    const Code xAtMost5 = {{push, ref(clocks[1])}, {push, 0}, {push, 5}, {push, 0}, cexpr, halt};
    make(zones[1]);
    EXPECT_EQ(run(xBelow5), value(1));
    make(zones[2]);
    EXPECT_EQ(run(xBelow5), value(0));
    EXPECT_EQ(run(xAtMost5), value(1));
    // A strict flag is any non-zero value.
    EXPECT_EQ(run({{push, ref(clocks[1])}, {push, 0}, {push, 5}, {push, -7}, cexpr, halt}),
              value(0));

    // A state without a zone (the backward step's recorder) answers 1.
    RecordingView view(st);
    EXPECT_EQ(run(xBelow5, &view), value(1));
    EXPECT_EQ(
        run({{push, ref(clocks[1])}, {push, 0}, {push, INT_MAX}, {push, 0}, cexpr, halt}, &view),
        value(1));

    // Bounds beyond the clock-constant range would wrap the raw bound.
    const int32_t limit = (1 << 28) - 1;
    make(zones[0]);
    struct Far
    {
        int32_t c;
        Outcome expected;
    };
    for (const Far& f : {Far{limit, value(1)}, Far{-limit, value(0)},
                         Far{limit + 1, cannot("Clock bound out of range")},
                         Far{-limit - 1, cannot("Clock bound out of range")},
                         Far{INT_MAX, cannot("Clock bound out of range")},
                         Far{INT_MIN, cannot("Clock bound out of range")}}) {
        EXPECT_EQ(run({{push, ref(clocks[1])}, {push, 0}, {push, f.c}, {push, 0}, cexpr, halt}),
                  f.expected)
            << f.c;
    }
}

// A step is a word of code run, or COPY_STEPS for a value a compound
// assignment copies, charged at backward jumps, calls and returns (the
// words since the last of them and the copies made since); a run may take
// as many as the budget and is refused at the charge point that goes
// beyond, naming its function (the callee for a call).
TEST_F(Interpreter, StepBudgetRefusesRunsThatDoNotEnd)
{
    Program& p = program();
    // g: push 1; return.
    const int g = assemble(p, {{push, 1}, ret});
    p.nameFunction(g, p.size(), "g");
    // Compounds of three values each, for assignN.
    const int lo = -1073741823, hi = 1073741823;
    StaticVariable* t = table->addStaticVariable(root, symbol("t"), "t", lo, hi);
    StaticVariable* u = table->addStaticVariable(root, symbol("u"), "u", lo, hi);
    for (StaticVariable* compound : {t, u})
        for (int k = 0; k < 3; ++k)
            table->addStaticVariable(compound, {}, "", lo, hi);

    // Counts n down to 0 with one backward jmp per round, `padding` nops in
    // the body: the first round charges the 10 words from the start to the
    // jmp, every later one the 8 from the copy; padding adds to each.
    // (8 + padding) n + 2 steps for n >= 1, none for n = 0.
    auto countdown = [&](int n, const char* name, int padding = 0) {
        const int a = p.size();
        Code c = {{push, n}, copy, {jmpz, a + 10 + padding}, {push, -1}, plus};
        c.insert(c.end(), static_cast<size_t>(padding), Ins(nop));
        c.push_back({jmp, a + 2});
        c.push_back(halt);
        assemble(p, c);
        if (name != nullptr)
            p.nameFunction(a, p.size(), name);
        return a;
    };
    // Counts n (at least 2) down with a backward jmpz: 9 words up to the
    // first, 7 for each later one: 7n - 5 steps.
    auto doWhile = [&](int n) {
        const int b = p.size();
        assemble(p, {{push, n}, {push, -1}, plus, copy, lnot, {jmpz, b + 2}, halt});
        p.nameFunction(b, p.size(), "repeat");
        return b;
    };
    // k calls of g, then 7. The first call charges push and call (3), each
    // later one the pop before too (4), each return g's 3 words: 7k - 1.
    auto calls = [&](int k) {
        Code c;
        for (int i = 0; i < k; ++i) {
            c.push_back({push, g});
            c.push_back(call);
            c.push_back(pop);
        }
        c.push_back({push, 7});
        c.push_back(halt);
        return assemble(p, c);
    };
    // Forward jumps only, 20 of them: no step at all.
    auto forward = [&] {
        const int a = p.size();
        Code c;
        for (int i = 0; i < 20; ++i)
            c.push_back({jmp, a + 2 * (i + 1)});
        c.push_back({push, 3});
        c.push_back(halt);
        return assemble(p, c);
    };
    // t := u, then g() when `calling`: 9 words up to the call and the three
    // values copied are charged there, g's 3 words at its return.
    auto copy3 = [&](bool calling) {
        Code c = {{push, ref(t)}, {push, ref(u)}, assignN};
        if (calling)
            c.insert(c.end(), {pop, {push, g}, call});
        c.push_back(halt);
        return assemble(p, c);
    };
    const uint64_t copy3Steps = 3 * Program::COPY_STEPS;

    struct Row
    {
        const char* name;
        uint64_t budget;
        std::function<int()> code;
        Outcome expected;
    };
    const Row rows[] = {
        {"no step, budget 1", 1, [&] { return countdown(0, "spin"); }, value(0)},
        {"one round, 10 steps, budget 10", 10, [&] { return countdown(1, "spin"); }, value(0)},
        {"one round, 10 steps, budget 9", 9, [&] { return countdown(1, "spin"); },
         runtime("Function spin did not terminate within 9 steps")},
        {"two rounds, 18 steps, budget 10", 10, [&] { return countdown(2, "spin"); },
         runtime("Function spin did not terminate within 10 steps")},
        {"999 rounds, 7994 steps, budget 8002", 8002, [&] { return countdown(999, "spin"); },
         value(0)},
        {"1000 rounds, 8002 steps, budget 8002", 8002, [&] { return countdown(1000, "spin"); },
         value(0)},
        {"1000 rounds, 8002 steps, budget 8001", 8001, [&] { return countdown(1000, "spin"); },
         runtime("Function spin did not terminate within 8001 steps")},
        // The same rounds with a longer body: its words count, not the rounds.
        {"1000 rounds of 100 more words, 108002 steps, budget 108002", 108002,
         [&] { return countdown(1000, "spin", 100); }, value(0)},
        {"1000 rounds of 100 more words, budget 108001", 108001,
         [&] { return countdown(1000, "spin", 100); },
         runtime("Function spin did not terminate within 108001 steps")},
        {"1000 rounds of 100 more words, budget 8002", 8002,
         [&] { return countdown(1000, "spin", 100); },
         runtime("Function spin did not terminate within 8002 steps")},
        {"backward jmpz, 23 steps, budget 23", 23, [&] { return doWhile(4); }, value(0)},
        {"backward jmpz, 30 steps, budget 29", 29, [&] { return doWhile(5); },
         runtime("Function repeat did not terminate within 29 steps")},
        {"3 calls, 20 steps, budget 20", 20, [&] { return calls(3); }, value(7)},
        {"4 calls, the fourth call over budget 23: the callee is named", 23,
         [&] { return calls(4); }, runtime("Function g did not terminate within 23 steps")},
        {"4 calls, the fourth return over budget 26", 26, [&] { return calls(4); },
         runtime("Function g did not terminate within 26 steps")},
        {"4 calls, 27 steps, budget 27", 27, [&] { return calls(4); }, value(7)},
        {"forward jumps are no steps", 1, forward, value(3)},
        {"a step outside every function", 25, [&] { return countdown(3, nullptr); },
         runtime("Evaluation did not terminate within 25 steps")},
        {"a compound copy without charge point after it", 1, [&] { return copy3(false); },
         value(ref(t))},
        {"a compound copy charged at the call after it", 9 + copy3Steps - 1,
         [&] { return copy3(true); }, runtime("Function g did not terminate within 32 steps")},
        {"a compound copy and a call within the budget", 12 + copy3Steps,
         [&] { return copy3(true); }, value(1)},
        {"a compound copy and a call, the return beyond", 12 + copy3Steps - 1,
         [&] { return copy3(true); }, runtime("Function g did not terminate within 35 steps")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        p.setStepBudget(row.budget);
        const int start = row.code();
        EXPECT_EQ(::run(p, state(), start), row.expected);
        // Every run has the whole budget, also after a refusal.
        EXPECT_EQ(::run(p, state(), start), row.expected);
        EXPECT_EQ(run({{push, 2}, {push, 3}, plus, halt}), value(5));
    }

    // A refusal is no evaluation failure: nothing that drops a transition
    // for a failing guard takes it for a false one.
    p.setStepBudget(1);
    const int spin = countdown(5, "spin");
    EXPECT_THROW(p.run(state(), spin), RuntimeError);
    try {
        p.run(state(), spin);
    } catch (const CannotEvaluateExpression&) {
        ADD_FAILURE() << "taken for an evaluation failure";
    } catch (const RuntimeError&) { }
}

TEST_F(Interpreter, ListingShowsEveryInstruction)
{
    Program& p = program();
    assemble(p, {{push, -3}, loadvar, call, {jmpz, 9}, {data, 2}, {jmp, 0}, ret, halt});
    std::ostringstream out;
    p.print(out);
    EXPECT_EQ(out.str(),
              "0: push -3\n2: loadvar\n3: call \n4: jmpz 9\n6: data 2\n8: jmp 0\n"
              "10: return\n11: halt\n");

    // Words and lines as added; skip reserves words to patch.
    Program q(table);
    EXPECT_EQ(q.add(7, word(push)), 0);
    EXPECT_EQ(q.skip(8, 2), 1);
    EXPECT_EQ(q.skip(9, 0), 3);
    *q.get(1) = 41;
    *q[2] = word(halt);
    EXPECT_EQ(q.size(), 3);
    EXPECT_EQ(q.lineOf(0), 7);
    EXPECT_EQ(q.lineOf(2), 8);
    EXPECT_EQ(q.run(state(), 0), 41);
}

} // namespace

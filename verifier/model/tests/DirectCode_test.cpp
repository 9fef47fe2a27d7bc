// The direct form of compiled code against the interpreter, which is the
// reference for bytecode: same value, same failure text, same state after,
// on every shape the direct form takes; everything else refused so that
// the interpreter runs it.

#include "modelstate.h"
#include "snippet.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "dbm/dbm.h"
#include "verifier/model/code/DirectCode.h"
#include "verifier/model/code/Opcode.h"
#include "verifier/model/code/Program.h"
#include "verifier/model/exceptions.h"

namespace {

using enum Opcode;

// One instruction as the tests write it. Whether the operand is present decides its length in the
// program, two words or one, so an opcode that takes an operand must be given one here. The
// constructors are implicit so that {push, 1} and a bare eq can stand side by side in a Code list.
struct Ins
{
    int32_t op;
    std::optional<int32_t> operand;
    Ins(Opcode o) : op(word(o)) { }
    Ins(Opcode o, int32_t value) : op(word(o)), operand(value) { }
};
using Code = std::vector<Ins>;

// Instruction k of `code` (from 0) lies on line firstLine + k; jump
// operands are instruction positions, turned into addresses here.
int assemble(Program& program, const Code& code, int firstLine = 1)
{
    // Code is appended to what the program already holds, so functions assembled earlier keep
    // their addresses and later code can push them as callees.
    const int start = program.size();
    // The extra entry gives the address just past the last instruction, so that position can be a
    // jump's target too.
    std::vector<int> address(code.size() + 1);
    int at = start;
    // The addresses are worked out in a pass of their own, since a forward jump needs one that
    // lies beyond the words added so far. {push, 7}, loadvar, {jmpz, 5} lie at start, start + 2
    // and start + 3.
    for (size_t k = 0; k < code.size(); ++k) {
        address[k] = at;
        at += code[k].operand ? 2 : 1;
    }
    address[code.size()] = at;
    for (size_t k = 0; k < code.size(); ++k) {
        const int line = firstLine + static_cast<int>(k);
        program.add(line, code[k].op);
        if (code[k].operand) {
            // Jump operands alone are positions. A callee is pushed as a plain value and must
            // already be an address, as assemble returns it.
            const bool jump = code[k].op == word(jmp) || code[k].op == word(jmpz);
            program.add(line,
                        jump ? address[static_cast<size_t>(*code[k].operand)] : *code[k].operand);
        }
    }
    return start;
}

// A run's value or its failure, and the state it left.
struct Outcome
{
    // A run that ends sets value and leaves error empty; one that throws a listed exception does
    // the reverse. The defaulted comparison covers the payload as well, so two runs that answer
    // alike but leave different states are unequal.
    std::optional<int> value;
    std::string error;
    std::vector<int32_t> payload;
    bool operator==(const Outcome&) const = default;
};

// Lets a failed comparison print both outcomes in readable form, the value or the error first and
// then the state's words.
std::ostream& operator<<(std::ostream& out, const Outcome& o)
{
    out << (o.value ? std::to_string(*o.value) : o.error) << " [";
    for (int32_t w : o.payload)
        out << w << ' ';
    return out << ']';
}

// Turns the exceptions that running code may raise into text, so that failures can be compared
// like values. The type's name goes in front, which keeps equal messages of different exception
// types apart. An exception of another type passes through and fails the test.
template <class Run>
Outcome outcomeOf(GlobalState* state, Run run)
{
    Outcome o;
    try {
        o.value = run();
    } catch (const CannotEvaluateExpression& e) {
        o.error = std::string("CannotEvaluateExpression: ") + e.what();
    } catch (const Bug& e) {
        o.error = std::string("Bug: ") + e.what();
    } catch (const RuntimeError& e) {
        o.error = std::string("RuntimeError: ") + e.what();
    }
    // Read after a failure too: what the code wrote before it threw has to be the same in both
    // runners. The words are copied out because the next run changes the state.
    const size_t words = GlobalState::payloadWords(state->getSystem());
    const uint32_t* payload = state->getLocationWords();
    o.payload.assign(payload, payload + words);
    return o;
}

// Holds variables of the different kinds that code can load or store, and two copies of one state,
// so that the interpreter and the direct form can each run on their own from equal values. The
// tests name variables by their table index, which ref() gives, and put both copies back to a
// known setting with setUp() before a run.
class DirectForm : public ModelState
{
protected:
    DirectForm()
    {
        // The narrow range of a makes stores fail easily: b = 1000 does not fit into it, and a = 1
        // plus 5 is already outside. Its negative half gives negative indices and shift counts.
        a = integer("a", -5, 5);
        b = integer("b", -1000, 1000);
        m = meta("m", 0, 3);
        arr = table->addStaticVariable(root, symbol("arr"), "arr", -1073741823, 1073741823);
        // With two elements under arr, index 2 is the first past the end and -1 the first before
        // it.
        e0 = integer("arr[0]", 0, 9, arr);
        e1 = integer("arr[1]", 0, 9, arr);
        n = table->addConstant(root, symbol("N"), 7);
        x = clock("x");
        s = table->addStaticVariable(root, symbol("s"), "s", -3, 3);
        inA = table->addLocation(root, symbol("P.A"), 0, locations[0]);
        inC = table->addLocation(root, symbol("Q.C"), 1, locations[2]);
        program = new Program(table);
        GlobalState* st = state();
        reference = st->copy();
        direct = st->copy();
    }
    ~DirectForm() override
    {
        // Each copy taken in the constructor is released once here.
        reference->release();
        direct->release();
    }

    // Gives the number that push puts on the stack for a variable: the reference loadvar reads
    // through and assign writes through.
    int ref(const Variable* v) { return static_cast<int>(v->getIndex()); }

    // Sets the values of a, b, m, arr, the clock zone (x <= zoneBound, or
    // none when negative) and the locations of P and Q on both copies.
    void setUp(int32_t av, int32_t bv, int32_t mv, int32_t e0v, int32_t pLocation, int zoneBound)
    {
        for (GlobalState* st : {reference, direct}) {
            // Values are written straight into the state, past the range check of an assignment.
            // This is how b can hold INT_MIN / 2 although it is declared from -1000 to 1000.
            st->getIntegerReference()[a->getOffset()] = av;
            st->getIntegerReference()[b->getOffset()] = bv;
            st->getIntegerReference()[e0->getOffset()] = e0v;
            // arr[1] gets the same value on every call, which leaves arr[0] as the element that
            // the settings vary.
            st->getIntegerReference()[e1->getOffset()] = 1;
            st->getMetaReference()[m->getOffset()] = mv;
            st->setLocation(0, locations[pLocation]);
            UnpackedRegion* zone = st->getZone();
            // Brings the zone back to unconstrained first. A cexpr of an earlier run may have
            // tightened it, and tightening again could not widen it.
            dbm_init(zone->getMatrix(), zone->getDimension());
            if (zoneBound >= 0) {
                // Reads x - 0 <= zoneBound: the value of a clock variable is its index in the
                // matrix, and index 0 is the reference clock.
                const constraint_t c = {static_cast<uint32_t>(x->getValue(nullptr)), 0,
                                        dbm_bound2raw(zoneBound, false)};
                st->tighten(&c, 1);
            }
        }
        // The static s has no place in the state, hence the null argument and one reset for both
        // copies.
        s->setValue(nullptr, 0);
    }

    // Runs the code at `start` through the interpreter on one copy and
    // through the direct form on the other; both outcomes, static s reset
    // in between.
    std::pair<Outcome, Outcome> both(const DirectCode& code, int start)
    {
        // Both runs share the one static s. Without putting it back, the direct form would start
        // from what the interpreter wrote: after s := a with a = 3 it would begin at 3 instead of
        // 0, and a store it missed would go unnoticed.
        const int sBefore = s->getValue(nullptr);
        Outcome expected = outcomeOf(reference, [&] { return program->run(reference, start); });
        // The value of s joins the payload by hand, since the state's own words do not include it;
        // a differing static store then makes the outcomes unequal.
        expected.payload.push_back(s->getValue(nullptr));
        s->setValue(nullptr, sBefore);
        Outcome got = outcomeOf(direct, [&] { return code.run(direct); });
        got.payload.push_back(s->getValue(nullptr));
        return {expected, got};
    }

    RegularVariable *a, *b, *e0, *e1;
    MetaVariable* m;
    StaticVariable *arr, *s;
    ConstantVariable* n;
    ClockVariable* x;
    Location *inA, *inC;
    base::Pointer<Program> program;
    GlobalState* reference = nullptr;
    GlobalState* direct = nullptr;
};

// The name is shown in the trace when a check fails. Jump operands in the code are positions
// counted from 0, as assemble expects.
struct Shape
{
    const char* name;
    Code code;
};

// Value settings every shape runs on: a, b, m, arr[0], P's location (0 A,
// 1 B), the zone bound of x (-1 none).
struct Setting
{
    int32_t a, b, m, e0, p, zone;
};
// The values of a are spread so that one shape meets several fates. As divisor, 0 fails and the
// others do not; as shift count, -5 is refused; as index into arr, -5 is negative, 0 and 1 are in
// range, and 3 and 5 are past the end. The last b is negative enough that b << 1 gives INT_MIN.
const Setting settings[] = {
    {0, 0, 0, 0, 0, -1}, {3, -7, 1, 5, 1, 4},           {-5, 1000, 3, 9, 0, 20},
    {5, 0, 2, 0, 1, 0},  {1, INT_MIN / 2, 0, 1, 0, 11},
};

TEST_F(DirectForm, AgreesWithTheInterpreterOnEveryShapeItTakes)
{
    // In the short circuits, jmpz takes the copied value and leaves the original as the answer.
    // With a = 3 in the first one, a == 0 gives 0, the jump goes to position 10, the halt, and
    // that 0 is the result; with a = 0 the code goes on to load P.A and land combines the two.
    // Shapes in which a jump lands between a push and its user check that such a pair is not
    // merged, since the landing path brings another value.
    const Shape shapes[] = {
        {"a == 0", {{push, ref(a)}, loadvar, {push, 0}, eq, halt}},
        {"b < -7", {{push, ref(b)}, loadvar, {push, -7}, lt, halt}},
        {"a < 3", {{push, ref(a)}, loadvar, {push, 3}, lt, halt}},
        {"a <= 3", {{push, ref(a)}, loadvar, {push, 3}, le, halt}},
        {"a <= -5", {{push, ref(a)}, loadvar, {push, -5}, le, halt}},
        {"a + 2147483647 wraps", {{push, ref(a)}, loadvar, {push, INT_MAX}, plus, halt}},
        {"a == b", {{push, ref(a)}, loadvar, {push, ref(b)}, loadvar, eq, halt}},
        {"m, N and the clock index",
         {{push, ref(m)},
          loadvar,
          {push, ref(n)},
          loadvar,
          plus,
          {push, ref(x)},
          loadvar,
          mult,
          halt}},
        {"P.A and Q.C", {{push, ref(inA)}, loadvar, {push, ref(inC)}, loadvar, land, halt}},
        {"a == 0 && P.A (short circuit)",
         {{push, ref(a)},
          loadvar,
          {push, 0},
          eq,
          copy,
          {jmpz, 10},
          {push, ref(inA)},
          loadvar,
          land,
          nop,
          halt}},
        {"a || b",
         {{push, ref(a)},
          loadvar,
          lnot,
          copy,
          {jmpz, 9},
          {push, ref(b)},
          loadvar,
          lnot,
          land,
          lnot,
          halt}},
        {"P.A || Q.C || a (short circuits landing on negations and short circuits)",
         {{push, ref(inA)},
          loadvar,
          lnot,
          copy,
          {jmpz, 9},
          {push, ref(inC)},
          loadvar,
          lnot,
          land,
          lnot,
          lnot,
          copy,
          {jmpz, 19},
          {push, ref(a)},
          loadvar,
          {push, 0},
          eq,
          lnot,
          land,
          lnot,
          halt}},
        {"not (P.A && Q.C) && a",
         {{push, ref(inA)},
          loadvar,
          copy,
          {jmpz, 7},
          {push, ref(inC)},
          loadvar,
          land,
          lnot,
          copy,
          {jmpz, 13},
          {push, ref(a)},
          loadvar,
          land,
          nop,
          halt}},
        {"the value a negated short circuit leaves",
         {{push, ref(a)}, loadvar, lnot, copy, {jmpz, 7}, {push, 5}, plus, halt}},
        {"a ? b : 3 with a padded branch",
         {{push, ref(a)},
          loadvar,
          {jmpz, 7},
          {push, ref(b)},
          loadvar,
          {jmp, 8},
          nop,
          {push, 3},
          halt}},
        {"a load joined by a jump is not fused with the push before it",
         {{push, ref(a)},
          loadvar,
          {jmpz, 5},
          {push, ref(b)},
          {jmp, 6},
          {push, ref(a)},
          loadvar,
          halt}},
        {"a comparison joined by a jump likewise",
         {{push, ref(a)},
          loadvar,
          {push, ref(b)},
          loadvar,
          {jmpz, 7},
          {push, 1},
          {jmp, 8},
          {push, 4},
          eq,
          halt}},
        {"every binary operator",
         {{push, ref(b)},
          loadvar,
          {push, 37},
          band,
          {push, ref(a)},
          loadvar,
          bor,
          {push, 12},
          bxor,
          {push, ref(b)},
          loadvar,
          min,
          {push, -40},
          max,
          {push, 3},
          mult,
          uminus,
          halt}},
        {"b / a", {{push, ref(b)}, loadvar, {push, ref(a)}, loadvar, div, halt}},
        {"b % a", {{push, ref(b)}, loadvar, {push, ref(a)}, loadvar, mod, halt}},
        {"b << a", {{push, ref(b)}, loadvar, {push, ref(a)}, loadvar, blsh, halt}},
        {"b >> a", {{push, ref(b)}, loadvar, {push, ref(a)}, loadvar, brsh, halt}},
        {"INT_MIN / -1", {{push, INT_MIN}, {push, -1}, div, halt}},
        {"swap and pop", {{push, 1}, {push, ref(a)}, loadvar, swap, pop, halt}},
        {"nothing pushed answers 0", {halt}},
        {"arr[a] (reference known only at run time)",
         {{push, ref(arr)}, {push, ref(a)}, loadvar, array, loadvar, halt}},
        {"arr[1] (a constant element)", {{push, ref(arr)}, {push, 1}, array, loadvar, halt}},
        {"arr[1] < 3", {{push, ref(arr)}, {push, 1}, array, loadvar, {push, 3}, lt, halt}},
        {"arr[2] fails at run time", {{push, ref(arr)}, {push, 2}, array, loadvar, halt}},
        {"arr[-1] fails at run time", {{push, ref(arr)}, {push, -1}, array, loadvar, halt}},
        {"a[0] of a leaf fails at run time", {{push, ref(a)}, {push, 0}, array, halt}},
        {"arr[0] := b",
         {{push, ref(arr)}, {push, 0}, array, {push, ref(b)}, loadvar, assign, halt}},
        {"an element whose index is joined by a jump",
         {{push, ref(arr)},
          {push, ref(a)},
          loadvar,
          {jmpz, 7},
          pop,
          nop,
          {push, ref(arr)},
          {push, 1},
          array,
          loadvar,
          halt}},
        // a is below 0, in range and past the last element among the
        // settings.
        {"arr[a]", {{push, ref(arr)}, {push, ref(a)}, loadvar, array, loadvar, halt}},
        {"arr[a] + 1 where a jump lands on the index",
         {{push, ref(arr)},
          {push, ref(a)},
          {push, ref(b)},
          loadvar,
          {jmpz, 5},
          loadvar,
          array,
          loadvar,
          {push, 1},
          plus,
          halt}},
        {"arr[m] := b",
         {{push, ref(arr)},
          {push, ref(m)},
          loadvar,
          array,
          {push, ref(b)},
          loadvar,
          assign,
          loadvar,
          halt}},
        {"a := b, m := 1 (the first stays when the second fails)",
         {{push, ref(m)},
          {push, 1},
          assign,
          pop,
          {push, ref(a)},
          {push, ref(b)},
          loadvar,
          assign,
          halt}},
        {"a += b", {{push, ref(a)}, {push, ref(b)}, loadvar, increment, loadvar, halt}},
        {"x := a (clock reset, refused below 0)",
         {{push, ref(x)}, {push, ref(a)}, loadvar, assign, pop, {push, ref(a)}, loadvar, halt}},
        {"s := a then read (static variable)",
         {{push, ref(s)}, {push, ref(a)}, loadvar, assign, loadvar, halt}},
        {"N := 1", {{push, ref(n)}, {push, 1}, assign, halt}},
        // How a call passes its arguments: the reference pushed after the
        // value, swapped under it, the store's reference dropped.
        {"s := 2 passed",
         {{push, 2}, {push, ref(s)}, swap, assign, pop, {push, ref(s)}, loadvar, halt}},
        {"s := 9 passed (refused)",
         {{push, 9}, {push, ref(s)}, swap, assign, pop, {push, 1}, halt}},
        {"a := b passed (refused out of a's range)",
         {{push, ref(b)},
          loadvar,
          {push, ref(a)},
          swap,
          assign,
          pop,
          {push, ref(a)},
          loadvar,
          halt}},
        {"s := 1 passed where a jump lands on the reference",
         {{push, 1},
          {push, ref(a)},
          loadvar,
          {jmpz, 4},
          {push, ref(s)},
          swap,
          assign,
          pop,
          {push, ref(s)},
          loadvar,
          halt}},
        {"x <= 10 on the zone", {{push, ref(x)}, {push, 0}, {push, 10}, {push, 0}, cexpr, halt}},
        {"x - 0 < b on the zone",
         {{push, ref(x)}, {push, 0}, {push, ref(b)}, loadvar, {push, 1}, cexpr, halt}},
        {"a bound out of clock range",
         {{push, ref(x)}, {push, 0}, {push, INT_MAX}, {push, 1}, cexpr, halt}},
        {"nop and jumps forward over code",
         {nop, {jmp, 3}, {push, 99}, {push, ref(a)}, loadvar, halt}},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        // The shapes pile up in one program, so each is decoded from its own start and not from 0.
        const int start = assemble(*program, shape.code);
        DirectCode code;
        // Stops the test on a refusal, because the runs below need decoded code.
        ASSERT_TRUE(code.decode(*program, start));
        for (const Setting& v : settings) {
            SCOPED_TRACE(testing::Message() << "a=" << v.a << " b=" << v.b << " m=" << v.m
                                            << " p=" << v.p << " zone=" << v.zone);
            // Needed before each run: the shapes that assign, reset a clock or tighten the zone
            // leave both copies changed.
            setUp(v.a, v.b, v.m, v.e0, v.p, v.zone);
            const auto [expected, got] = both(code, start);
            EXPECT_EQ(got, expected);
        }
    }
}

// The operands at the edges of each operation that wraps or can fail, in
// plain and fused forms, through both runners against the values the
// model language defines: sums, products and negations wrap, INT_MIN / -1
// is INT_MIN with remainder 0, shift counts count mod 32 and are refused
// below 0, and refusals name the line of their instruction.
TEST_F(DirectForm, EdgeOperandsGiveTheDefinedValuesInBoth)
{
    struct Edge
    {
        // A row gives either a value, with an empty error, or no value and the message without its
        // exception type, which the check puts in front.
        const char* name;
        Code code;
        std::optional<int32_t> value;
        std::string error; // when no value
    };
    const std::string cannot = "CannotEvaluateExpression: ";
    // That is 268435455. It is still accepted as a bound, while limit + 1 and -limit - 1 are
    // refused, so the rows below touch the border from within and from both sides outside.
    const int32_t limit = (1 << 28) - 1; // of clock constants
    const Edge edges[] = {
        {"INT_MIN / -1", {{push, INT_MIN}, {push, -1}, div, halt}, INT_MIN, ""},
        {"INT_MIN % -1", {{push, INT_MIN}, {push, -1}, mod, halt}, 0, ""},
        {"-7 / 2", {{push, -7}, {push, 2}, div, halt}, -3, ""},
        {"-7 % 2", {{push, -7}, {push, 2}, mod, halt}, -1, ""},
        {"7 % -2", {{push, 7}, {push, -2}, mod, halt}, 1, ""},
        {"5 / 0", {{push, 5}, {push, 0}, div, halt}, {}, "Division by zero at line 3"},
        {"5 % b (b is 0)",
         {{push, 5}, {push, ref(b)}, loadvar, mod, halt},
         {},
         "Division by zero at line 4"},
        {"1 << 31", {{push, 1}, {push, 31}, blsh, halt}, INT_MIN, ""},
        {"1 << 32", {{push, 1}, {push, 32}, blsh, halt}, 1, ""},
        {"1 << 33", {{push, 1}, {push, 33}, blsh, halt}, 2, ""},
        {"-1 >> 32", {{push, -1}, {push, 32}, brsh, halt}, -1, ""},
        {"256 >> 36", {{push, 256}, {push, 36}, brsh, halt}, 16, ""},
        {"1 << -1",
         {{push, 1}, {push, -1}, blsh, halt},
         {},
         "Left shift count is negative at line 3"},
        {"8 >> INT_MIN",
         {{push, 8}, {push, INT_MIN}, brsh, halt},
         {},
         "Right shift count is negative at line 3"},
        {"INT_MAX + 1 (fused)", {{push, INT_MAX}, {push, 1}, plus, halt}, INT_MIN, ""},
        {"INT_MAX + a (a is 1)",
         {{push, INT_MAX}, {push, ref(a)}, loadvar, plus, halt},
         INT_MIN,
         ""},
        {"INT_MIN + -1", {{push, INT_MIN}, {push, -1}, plus, halt}, INT_MAX, ""},
        {"INT_MIN * -1", {{push, INT_MIN}, {push, -1}, mult, halt}, INT_MIN, ""},
        {"-INT_MIN", {{push, INT_MIN}, uminus, halt}, INT_MIN, ""},
        {"INT_MIN < INT_MAX", {{push, INT_MIN}, {push, INT_MAX}, lt, halt}, 1, ""},
        {"INT_MAX <= INT_MIN", {{push, INT_MAX}, {push, INT_MIN}, le, halt}, 0, ""},
        {"INT_MIN == INT_MIN", {{push, INT_MIN}, {push, INT_MIN}, eq, halt}, 1, ""},
        {"INT_MIN min INT_MAX", {{push, INT_MIN}, {push, INT_MAX}, min, halt}, INT_MIN, ""},
        {"INT_MIN max INT_MAX", {{push, INT_MIN}, {push, INT_MAX}, max, halt}, INT_MAX, ""},
        {"-1 && INT_MIN", {{push, -1}, {push, INT_MIN}, land, halt}, 1, ""},
        {"arr[2]",
         {{push, ref(arr)}, {push, 2}, array, halt},
         {},
         "Array index out of range at line 3"},
        {"arr[INT_MIN]",
         {{push, ref(arr)}, {push, INT_MIN}, array, halt},
         {},
         "Negative array index at line 3"},
        {"a := 6 (a in [-5, 5])",
         {{push, ref(a)}, {push, 6}, assign, halt},
         {},
         "Assignment to variable a at line 3 is out of range"},
        {"a += 5 (a is 1)",
         {{push, ref(a)}, {push, 5}, increment, halt},
         {},
         "Increment on variable a at line 3 is out of range"},
        {"x <= the largest clock constant",
         {{push, ref(x)}, {push, 0}, {push, limit}, {push, 0}, cexpr, halt},
         1,
         ""},
        {"x - 0 < one beyond it",
         {{push, ref(x)}, {push, 0}, {push, limit + 1}, {push, 1}, cexpr, halt},
         {},
         "Clock bound out of range"},
        {"x - 0 <= one below its negation",
         {{push, ref(x)}, {push, 0}, {push, -limit - 1}, {push, 0}, cexpr, halt},
         {},
         "Clock bound out of range"},
    };
    for (const Edge& edge : edges) {
        SCOPED_TRACE(edge.name);
        const int start = assemble(*program, edge.code);
        DirectCode code;
        ASSERT_TRUE(code.decode(*program, start));
        // The rows rely on a = 1 and b = 0: INT_MAX + a wraps, 5 % b divides by zero, and a += 5
        // would reach 6, one past a's upper bound.
        setUp(1, 0, 0, 0, 0, -1);
        const auto [interpreted, direct] = both(code, start);
        // The interpreter is held to the table first and the direct form to the interpreter after,
        // so a failure tells whether the reference itself or just the direct form is off.
        EXPECT_EQ(interpreted.value, edge.value);
        // A value must come with an empty error; each refusal in the table is expected as a
        // CannotEvaluateExpression.
        EXPECT_EQ(interpreted.error, edge.value ? "" : cannot + edge.error);
        EXPECT_EQ(direct, interpreted);
    }
}

TEST_F(DirectForm, FusesReferenceLoadsAndConstantOperands)
{
    // Two instructions and the halt instead of five: the fusion is what
    // makes the direct form cheaper.
    const int start = assemble(*program, {{push, ref(a)}, loadvar, {push, 0}, eq, halt});
    // One object serves all the decodes of this test; each size below counts the code decoded last
    // and nothing of the earlier ones.
    DirectCode code;
    ASSERT_TRUE(code.decode(*program, start));
    EXPECT_EQ(code.size(), 3u);
    // A location of a process is an element of the process.
    const int element = assemble(*program, {{push, ref(arr)}, {push, 1}, array, loadvar, halt});
    // Five instructions come down to two. Both arr and the index 1 are literals, so the element
    // can be found while decoding and what remains is one read and the halt.
    ASSERT_TRUE(code.decode(*program, element));
    EXPECT_EQ(code.size(), 2u);
    const int shortCircuit = assemble(
        *program, {{push, ref(a)}, loadvar, copy, {jmpz, 7}, {push, ref(b)}, loadvar, land, halt});
    // Eight instructions become five. Joining each push with its loadvar saves two of the three,
    // so one more pair has to be merged to reach the count.
    ASSERT_TRUE(code.decode(*program, shortCircuit));
    EXPECT_EQ(code.size(), 5u);
    // An element of integers in a row at an integer's index: one read.
    const int indexed =
        assemble(*program, {{push, ref(arr)}, {push, ref(a)}, loadvar, array, loadvar, halt});
    // The index is known at run time alone here, yet the read and its index make one instruction,
    // followed by the halt.
    ASSERT_TRUE(code.decode(*program, indexed));
    EXPECT_EQ(code.size(), 2u);
    // A constant passed to a parameter: one store, then the read.
    const int passed = assemble(
        *program, {{push, 2}, {push, ref(s)}, swap, assign, pop, {push, ref(s)}, loadvar, halt});
    // Eight instructions become three: the store, with its swap and pop absorbed, the read and the
    // halt.
    ASSERT_TRUE(code.decode(*program, passed));
    EXPECT_EQ(code.size(), 3u);
}

TEST_F(DirectForm, RefusesCodeItCannotRunTheSame)
{
    // A function computing 1, called from the expression.
    const int function = assemble(*program, {{push, 1}, ret});
    // The callee of the first row was assembled but not named, in contrast to the named function
    // accepted further down. In the row with joins, a = 0 jumps to the halt with nothing on the
    // stack, while the other path arrives there with a 1, so no single depth fits. The backward
    // jump goes to position 0, the start of its own code.
    const Shape refused[] = {
        {"a call", {{push, function}, call, halt}},
        {"frame data", {{data, 2}, halt}},
        {"a backward jump", {{push, 0}, {jmpz, 0}, halt}},
        {"an operand taken from an empty stack", {plus, halt}},
        {"joins of different depths", {{push, ref(a)}, loadvar, {jmpz, 4}, {push, 1}, halt}},
        {"a reference out of the table", {{push, 100000}, loadvar, halt}},
    };
    for (const Shape& shape : refused) {
        SCOPED_TRACE(shape.name);
        const int start = assemble(*program, shape.code);
        DirectCode code;
        EXPECT_FALSE(code.decode(*program, start));
        // A refused decode must leave the object without code that could be run.
        EXPECT_FALSE(code.isAvailable());
    }

    // Calls the direct form cannot follow: a named function calling itself,
    // a callee computed at run time, a call a jump lands on, a body with a
    // backward jump, and a chain of calls deeper than the direct one.
    const int recursive = program->size();
    // The start was taken before the body was added, because the body has to push its own address
    // to call itself.
    assemble(*program, {{push, ref(a)}, loadvar, {push, recursive}, call, plus, ret});
    // A name covers the words from the start up to the program's present size, so it can be given
    // once the body is in place and before anything else is appended.
    program->nameFunction(recursive, program->size(), "recursive");
    const int looping = program->size();
    // The jump goes back to position 0 of the body. It would not be taken, as the value before it
    // is 1, so the refusal rests on the shape of the code and not on what it would do.
    assemble(*program, {{push, 1}, {jmpz, 0}, {push, 1}, ret});
    program->nameFunction(looping, program->size(), "looping");
    const int named = program->size();
    assemble(*program, {{push, ref(a)}, loadvar, ret});
    program->nameFunction(named, program->size(), "named");
    int chained = named;
    // Trails chained by one step. The first turn leaves it at named, one body deep, and each
    // further turn adds a body, so after maxCalls turns it stands for maxCalls nested bodies and
    // chained for one more.
    int deepestKept = named; // maxCalls bodies deep
    for (unsigned k = 0; k < DirectCode::maxCalls; ++k) {
        deepestKept = chained;
        const int next = program->size();
        // Each link calls the one before it and returns that answer unchanged, so the whole chain
        // gives what named gives.
        assemble(*program, {{push, chained}, call, ret});
        program->nameFunction(next, program->size(), "chained");
        chained = next;
    }
    // The computed callee has the right value, named + 0, but is not a literal in front of the
    // call. In the row with the jump, named is on the stack on both paths, and still the call is
    // refused for being a jump's target.
    const Shape refusedCalls[] = {
        {"recursion", {{push, recursive}, call, halt}},
        {"a backward jump in the body", {{push, looping}, call, halt}},
        {"a computed callee", {{push, named}, {push, 0}, plus, call, halt}},
        {"a call joined by a jump",
         {{push, named}, {push, ref(a)}, loadvar, {jmpz, 4}, call, halt}},
        {"calls nested deeper than the direct form keeps", {{push, chained}, call, halt}},
    };
    for (const Shape& shape : refusedCalls) {
        SCOPED_TRACE(shape.name);
        DirectCode code;
        EXPECT_FALSE(code.decode(*program, assemble(*program, shape.code)));
    }
    {
        // The controls: a plain call, and the deepest chain kept, which runs
        // as the interpreter does.
        DirectCode code;
        // Shows that the refusals above come from their special shapes and not from calls as such.
        EXPECT_TRUE(code.decode(*program, assemble(*program, {{push, named}, call, halt})));
        const int deep = assemble(*program, {{push, deepestKept}, call, {push, 1}, plus, halt});
        ASSERT_TRUE(code.decode(*program, deep));
        // With a = 3 the innermost body answers 3, each link passes it on, and the 1 added at the
        // end gives 4.
        setUp(3, 0, 0, 0, 0, -1);
        const auto [expected, got] = both(code, deep);
        EXPECT_EQ(got, expected);
        EXPECT_EQ(expected.value, std::optional<int>(4));
    }

    // Words that are no instruction, and a stack deeper than the direct one.
    DirectCode code;
    // The start is noted by hand because these words are added to the program directly; 999 is no
    // opcode, so assemble has no instruction for it.
    int start = program->size();
    program->add(1, 999);
    program->add(1, word(halt));
    EXPECT_FALSE(code.decode(*program, start));
    Code deep;
    // Pins the limit from both sides: maxDepth pushes are refused, and with one push taken out the
    // remaining maxDepth - 1 are accepted.
    for (unsigned k = 0; k < DirectCode::maxDepth; ++k)
        deep.push_back({push, 1});
    deep.push_back(halt);
    start = assemble(*program, deep);
    EXPECT_FALSE(code.decode(*program, start));
    deep.erase(deep.begin());
    start = assemble(*program, deep);
    EXPECT_TRUE(code.decode(*program, start));
}

// Code claimed constant answers its value on every setting through the
// interpreter; code whose value the settings change is never claimed.
TEST_F(DirectForm, OnlyCodeThatReadsNothingIsConstant)
{
    // mustBeConstant false does not forbid a claim. The sum 2 + 3 may be claimed or not; if it is,
    // the value given has to be the 5 that the interpreter answers.
    struct Case
    {
        const char* name;
        Code code;
        bool mustBeConstant;
    } cases[] = {
        {"constant", {{push, 5}, halt}, true},
        {"negative constant", {{push, -9}, halt}, true},
        {"negated constant", {{push, 6}, uminus, halt}, true},
        {"negated integer", {{push, ref(a)}, loadvar, uminus, halt}, false},
        {"clock index", {{push, ref(x)}, loadvar, halt}, false},
        {"named constant", {{push, ref(n)}, loadvar, halt}, false},
        {"sum of constants", {{push, 2}, {push, 3}, plus, halt}, false},
        {"integer", {{push, ref(a)}, loadvar, halt}, false},
        {"meta", {{push, ref(m)}, loadvar, halt}, false},
        {"location", {{push, ref(inA)}, loadvar, halt}, false},
        {"constant plus integer", {{push, 1}, {push, ref(a)}, loadvar, plus, halt}, false},
        {"comparison", {{push, ref(b)}, loadvar, {push, 0}, lt, halt}, false},
    };
    int constants = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int start = assemble(*program, c.code);
        DirectCode code;
        ASSERT_TRUE(code.decode(*program, start));
        // Collects the interpreter's answers for the settings; they are the judge of whether a
        // claim can hold.
        std::vector<int> values;
        for (const Setting& v : settings) {
            setUp(v.a, v.b, v.m, v.e0, v.p, v.zone);
            values.push_back(program->run(reference, start));
        }
        // Looks for two neighbouring answers that differ, and there is such a pair exactly when
        // the answers are not all equal.
        const bool varies =
            std::adjacent_find(values.begin(), values.end(), std::not_equal_to<>()) != values.end();
        int32_t value = 0;
        const bool constant = code.isConstant(value);
        // The same question asked through an expression over the same start must get the same
        // answer, as callers of isConstantExpression hold expressions and not decoded code.
        const ProgramExpression expression(program, start);
        int32_t viaExpression = 0;
        EXPECT_EQ(isConstantExpression(&expression, viaExpression), constant);
        // A claim is checked by its value too: the answers must agree with one another and with
        // the number handed out, by either route.
        if (constant) {
            ++constants;
            EXPECT_FALSE(varies);
            EXPECT_EQ(value, values.front());
            EXPECT_EQ(viaExpression, value);
        }
        if (c.mustBeConstant) {
            EXPECT_TRUE(constant);
        }
        // Equal answers alone prove nothing, since the clock index and the named constant also
        // stay the same across the settings. This check therefore works in one direction: what
        // varies must not be claimed.
        if (varies) {
            EXPECT_FALSE(constant);
        }
    }
    // Keeps the test from passing with the checks on claimed code hardly run.
    EXPECT_GE(constants, 2);
    int32_t value = 0;
    // A plain Constant node is recognised as well, although there is no program behind it.
    EXPECT_TRUE(isConstantExpression(base::Pointer<Expression>(new Constant(-4)).get(), value));
    EXPECT_EQ(value, -4);
    // No function is named in this test, so the call has no direct form, and without one no claim
    // is made.
    const int calling = assemble(*program, {{push, 0}, call, halt});
    const ProgramExpression undecoded(program, calling);
    EXPECT_FALSE(isConstantExpression(&undecoded, value)) << "code without a direct form";
}

// Code claimed to read only locations answers, on every setting, a value
// fixed by the outcomes of the comparisons it lists, without failing or
// changing the state; code that reads anything else, writes or may fail is
// never claimed.
TEST_F(DirectForm, OnlyCodeThatReadsLocationsAloneIsClaimedSo)
{
    using Test = DirectCode::LocationTest;
    // A test is a pair of process number and location index: P is process 0 and Q is process 1,
    // matching how inA and inC were declared in the fixture.
    const Test pInA{0, locations[0]->index};
    const Test qInC{1, locations[2]->index};
    // A claimed row lists one test for each read, repeats included: P.A || Q.C || P.A names P.A
    // twice. Arithmetic and comparisons on a loaded location are allowed, while division,
    // remainder and shifts are refused along with reads of other variables.
    struct Case
    {
        const char* name;
        Code code;
        bool claimed;
        std::vector<Test> tests; // of a claimed case, in any order
    } cases[] = {
        {"location", {{push, ref(inA)}, loadvar, halt}, true, {pInA}},
        {"constant", {{push, 5}, halt}, true, {}},
        {"not (P.A && Q.C)",
         {{push, ref(inA)}, loadvar, copy, {jmpz, 7}, {push, ref(inC)}, loadvar, land, lnot, halt},
         true,
         {pInA, qInC}},
        {"P.A || Q.C || P.A",
         {{push, ref(inA)},
          loadvar,
          lnot,
          copy,
          {jmpz, 9},
          {push, ref(inC)},
          loadvar,
          lnot,
          land,
          lnot,
          lnot,
          copy,
          {jmpz, 19},
          {push, ref(inA)},
          loadvar,
          {push, 0},
          eq,
          lnot,
          land,
          lnot,
          halt},
         true,
         {pInA, qInC, pInA}},
        {"P.A + 2 < 3 on the stack alone",
         {{push, ref(inA)}, loadvar, {push, 2}, plus, {push, 3}, lt, halt},
         true,
         {pInA}},
        {"P.A && a", {{push, ref(inA)}, loadvar, {push, ref(a)}, loadvar, land, halt}, false, {}},
        {"P.A && m", {{push, ref(inA)}, loadvar, {push, ref(m)}, loadvar, land, halt}, false, {}},
        {"P.A && arr[1]",
         {{push, ref(inA)}, loadvar, {push, ref(arr)}, {push, 1}, array, loadvar, land, halt},
         false,
         {}},
        {"P.A && s (static)",
         {{push, ref(inA)}, loadvar, {push, ref(s)}, loadvar, land, halt},
         false,
         {}},
        {"1 / P.A may fail", {{push, 1}, {push, ref(inA)}, loadvar, div, halt}, false, {}},
        {"1 % P.A may fail", {{push, 1}, {push, ref(inA)}, loadvar, mod, halt}, false, {}},
        {"1 << P.A", {{push, 1}, {push, ref(inA)}, loadvar, blsh, halt}, false, {}},
        {"P.A && x <= 10",
         {{push, ref(inA)},
          loadvar,
          {push, ref(x)},
          {push, 0},
          {push, 10},
          {push, 0},
          cexpr,
          land,
          halt},
         false,
         {}},
        {"s := P.A", {{push, ref(s)}, {push, ref(inA)}, loadvar, assign, halt}, false, {}},
    };
    // Orders by process and then by location, so that lists can be compared without fixing the
    // order in which the reads are reported. Equal entries stay, so a missing repeat still shows.
    auto sorted = [](std::vector<Test> t) {
        std::sort(t.begin(), t.end(), [](const Test& l, const Test& r) {
            return l.process != r.process ? l.process < r.process : l.location < r.location;
        });
        return t;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int start = assemble(*program, c.code);
        DirectCode code;
        ASSERT_TRUE(code.decode(*program, start));
        // The marker is no test of any row. It has to be still in front afterwards, which shows
        // both that the call appends and that a refusal takes nothing away.
        std::vector<Test> tests{{9, 9}}; // appended to, never cleared
        const bool claimed = code.readsOnlyLocations(tests);
        EXPECT_EQ(claimed, c.claimed);
        const ProgramExpression expression(program, start);
        std::vector<Test> viaExpression;
        EXPECT_EQ(readsOnlyLocations(&expression, viaExpression), claimed);
        // A negation around the code changes its value but not what it reads, so the claim and the
        // list must be the same as without it.
        const base::Pointer<Expression> negated(
            new NotExpression(base::Pointer<Expression>(new ProgramExpression(program, start))));
        std::vector<Test> viaNegation;
        EXPECT_EQ(readsOnlyLocations(negated.get(), viaNegation), claimed);
        if (!claimed) {
            EXPECT_EQ(tests, std::vector<Test>({{9, 9}})) << "a refusal adds nothing";
            // The remaining checks are about the listed tests, which a refused row does not have.
            continue;
        }
        // Must stop the test on an empty list, because front() and erase() below need an element.
        ASSERT_FALSE(tests.empty());
        EXPECT_EQ(tests.front(), (Test{9, 9}));
        // With the marker gone, the list is what this code added and can be compared with the row,
        // and later drive the outcomes.
        tests.erase(tests.begin());
        EXPECT_EQ(sorted(tests), sorted(c.tests));
        EXPECT_EQ(sorted(viaExpression), sorted(c.tests));
        EXPECT_EQ(sorted(viaNegation), sorted(c.tests));
        // Same outcome of the listed comparisons, same value; nothing
        // changes and nothing fails, whatever the other values.
        std::vector<std::pair<std::vector<bool>, int>> seen;
        // The settings put P in A, B, A, B and A again. For the row that reads P.A alone, the
        // first, third and fifth therefore have the same outcome while a, b, m and the zone
        // differ, so their three answers must be equal.
        for (const Setting& v : settings) {
            setUp(v.a, v.b, v.m, v.e0, v.p, v.zone);
            std::vector<bool> outcomes;
            for (const Test& t : tests)
                outcomes.push_back(reference->getLocationWords()[t.process] == t.location);
            // The dummy run does nothing; it serves to take the state's words before the code
            // runs.
            const Outcome before = outcomeOf(reference, [] { return 0; });
            const Outcome after =
                outcomeOf(reference, [&] { return program->run(reference, start); });
            // Checked with ASSERT, because the value is dereferenced further down.
            ASSERT_TRUE(after.value.has_value()) << after.error;
            EXPECT_EQ(after.payload, before.payload);
            // Searches the earlier settings for the same outcomes. A differing answer would mean
            // that the code depends on something it did not list.
            for (const auto& [known, value] : seen)
                if (known == outcomes) {
                    EXPECT_EQ(*after.value, value);
                }
            seen.emplace_back(outcomes, *after.value);
        }
    }
    std::vector<Test> tests;
    // A constant reads nothing at all, so it is claimed and adds no test.
    EXPECT_TRUE(readsOnlyLocations(base::Pointer<Expression>(new Constant(3)).get(), tests));
    EXPECT_TRUE(tests.empty());
    const int calling = assemble(*program, {{push, 0}, call, halt});
    const ProgramExpression undecoded(program, calling);
    EXPECT_FALSE(readsOnlyLocations(&undecoded, tests)) << "code without a direct form";
}

// Code claimed to change nothing runs, on every setting, without failing
// and leaves the state as it was (an update so claimed is left out);
// code that writes, calls or may fail is never claimed.
TEST_F(DirectForm, OnlyCodeThatChangesNothingIsClaimedSo)
{
    // The claim is narrower than having no effect: a + 1 leaves the state alone too and is still
    // not claimed. Leaving such code unclaimed costs a run, whereas a wrong claim would drop an
    // update that matters. The cexpr row is refused because evaluating a clock constraint tightens
    // the zone.
    struct Case
    {
        const char* name;
        Code code;
        bool claimed;
    } cases[] = {
        {"constant", {{push, 1}, halt}, true},
        {"integer, meta and location read",
         {{push, ref(a)},
          loadvar,
          pop,
          {push, ref(m)},
          loadvar,
          pop,
          {push, ref(inA)},
          loadvar,
          halt},
         true},
        {"copied and dropped", {{push, ref(b)}, loadvar, copy, pop, halt}, true},
        {"a := 3", {{push, ref(a)}, {push, 3}, assign, halt}, false},
        {"s := 1 (static)", {{push, ref(s)}, {push, 1}, assign, halt}, false},
        {"a += 1", {{push, ref(a)}, {push, 1}, increment, halt}, false},
        {"1 / a may fail", {{push, 1}, {push, ref(a)}, loadvar, div, halt}, false},
        {"arr[a] may fail",
         {{push, ref(arr)}, {push, ref(a)}, loadvar, array, loadvar, halt},
         false},
        {"x <= 10 restricts the zone",
         {{push, ref(x)}, {push, 0}, {push, 10}, {push, 0}, cexpr, halt},
         false},
        {"a + 1", {{push, ref(a)}, loadvar, {push, 1}, plus, halt}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int start = assemble(*program, c.code);
        DirectCode code;
        ASSERT_TRUE(code.decode(*program, start));
        // Compared for equality, so a claim too few fails as well as one too many, first on the
        // decoded code and then through an expression.
        EXPECT_EQ(code.changesNothing(), c.claimed);
        const ProgramExpression expression(program, start);
        EXPECT_EQ(changesNothing(&expression), c.claimed);
        // Unclaimed code may write or throw, so nothing is to be checked by running it.
        if (!c.claimed)
            continue;
        for (const Setting& v : settings) {
            setUp(v.a, v.b, v.m, v.e0, v.p, v.zone);
            // Takes the words before the run by way of a run that does nothing, so both sides are
            // read in the same manner.
            const Outcome before = outcomeOf(reference, [] { return 0; });
            const Outcome after =
                outcomeOf(reference, [&] { return program->run(reference, start); });
            // Not failing is part of the claim: code that is left out can no longer report an
            // error.
            ASSERT_TRUE(after.value.has_value()) << after.error;
            EXPECT_EQ(after.payload, before.payload);
        }
    }
    EXPECT_TRUE(changesNothing(base::Pointer<Expression>(new Constant(0)).get()));
    // The callee at 0 has no name, so there is no direct form to judge, and the answer falls to
    // the cautious side.
    const int calling = assemble(*program, {{push, 0}, call, halt});
    const ProgramExpression undecoded(program, calling);
    EXPECT_FALSE(changesNothing(&undecoded)) << "code without a direct form";
}

TEST_F(DirectForm, ExpressionsFallBackToTheInterpreter)
{
    // With a = 2 the function below answers 2 + 1 = 3.
    setUp(2, 0, 0, 0, 0, -1);
    const int function = assemble(*program, {{push, ref(a)}, loadvar, {push, 1}, plus, ret});
    const int calling = assemble(*program, {{push, function}, call, halt});
    const ProgramExpression call(program, calling);
    // The function is given no name, so the call is not decoded; the value then has to come from
    // the interpreter.
    EXPECT_FALSE(call.hasDirectForm());
    EXPECT_EQ(call.evaluate(direct), 3);

    const int bad = program->size();
    program->add(4, 999);
    // Making an expression over a word that is no opcode must not throw. The failure comes when it
    // is evaluated, as the interpreter's Bug.
    const ProgramExpression unsupported(program, bad);
    EXPECT_FALSE(unsupported.hasDirectForm());
    EXPECT_THROW(unsupported.evaluate(direct), Bug);

    // A view without state block: the interpreter, so that its own reset
    // receives the clock assignment.
    const int reset = assemble(*program, {{push, ref(x)}, {push, 3}, assign, halt});
    const ProgramExpression update(program, reset);
    EXPECT_TRUE(update.hasDirectForm());
    // The expression does have a direct form, so it is the kind of state passed in that decides
    // here which runner is used.
    RecordingView view(direct);
    update.evaluate(&view);
    // One reset is expected because the code assigns to the clock once; a count of 0 would mean
    // that the assignment went round the view.
    EXPECT_EQ(view.resets, 1);
}

// Calls and returns charge the step budget in the direct form exactly as
// in the interpreter. The charges, counted by hand: a call or a return the
// words from its block's first (the start, a callee's first word, the word
// after a call) up to its own and COPY_STEPS for each value copied since;
// a refusal names the callee at a call, else the function holding the
// return.
TEST_F(DirectForm, ChargesTheStepBudgetAsTheInterpreter)
{
    // g: a. f: g() + 1. h: arr := arr (two values), then a.
    const int g = assemble(*program, {{push, ref(a)}, loadvar, ret});
    // Naming does two things here: it makes the function callable in the direct form and supplies
    // the name that a refusal reports.
    program->nameFunction(g, program->size(), "g");
    const int f = assemble(*program, {{push, g}, call, {push, 1}, plus, ret});
    program->nameFunction(f, program->size(), "f");
    const int h = assemble(
        *program, {{push, ref(arr)}, {push, ref(arr)}, assignN, pop, {push, ref(a)}, loadvar, ret});
    program->nameFunction(h, program->size(), "h");
    // h copies arr onto itself, which moves its two elements.
    const uint64_t copy = 2 * Program::COPY_STEPS;
    // Builds the full text of a refusal, so a row has to give just the function's name and the
    // budget comes from the loop.
    auto refused = [](const char* function, uint64_t budget) {
        return std::string("RuntimeError: ") + function + " did not terminate within " +
            std::to_string(budget) + " steps";
    };
    // Budgets from `least` up to the next limit's are refused naming
    // `name`; null: the run answers its value.
    struct Limit
    {
        // A run is refused when its charges exceed the budget, so a budget equal to the charge is
        // enough: with 14 steps needed, 13 is refused and 14 passes.
        uint64_t least;
        const char* name;
    };
    struct Row
    {
        const char* name;
        Code code;
        int value;
        std::vector<Limit> limits;
    };
    // In the first row, budgets 1 and 2 fail at the call of f, 3 to 5 at the call of g, 6 to 9 at
    // the return from g and 10 to 13 at the return from f. The values follow from a = 3: g gives
    // 3, f gives 4, and f twice gives 8. In the row without functions the copy is not charged,
    // because no call or return comes after it.
    const Row rows[] = {
        // Call f 3, call g 3 (6), return from g its 4 words (10), return
        // from f the 4 after its call (14).
        {"f calls g",
         {{push, f}, call, halt},
         4,
         {{1, "Function f"},
          {3, "Function g"},
          {6, "Function g"},
          {10, "Function f"},
          {14, nullptr}}},
        // Straight code: no charge point.
        {"a copy outside functions",
         {{push, ref(arr)}, {push, ref(arr)}, assignN, halt},
         ref(arr),
         {{1, nullptr}}},
        // Call h 3, return from h its 10 words and the copy.
        {"a copy in a called function",
         {{push, h}, call, halt},
         3,
         {{1, "Function h"}, {3, "Function h"}, {13 + copy, nullptr}}},
        // Twice f's 14; the second call charges the 3 words after the first.
        {"f twice",
         {{push, f}, call, {push, f}, call, plus, halt},
         8,
         {{1, "Function f"},
          {3, "Function g"},
          {6, "Function g"},
          {10, "Function f"},
          {14, "Function f"},
          {17, "Function g"},
          {20, "Function g"},
          {24, "Function f"},
          {28, nullptr}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int start = assemble(*program, row.code);
        DirectCode code;
        ASSERT_TRUE(code.decode(*program, start));
        for (size_t k = 0; k < row.limits.size(); ++k) {
            const Limit& limit = row.limits[k];
            // The last budget of a limit's range is one below the next limit; for the open range
            // at the end, two steps more will do. The limit at 3 followed by the one at 6 is thus
            // tried with 3 and 5.
            const uint64_t last =
                k + 1 < row.limits.size() ? row.limits[k + 1].least - 1 : limit.least + 2;
            for (uint64_t budget : {limit.least, last}) {
                SCOPED_TRACE(budget);
                // The budget belongs to the program, which both runners share, so one call sets it
                // for the two runs.
                program->setStepBudget(budget);
                setUp(3, 0, 0, 4, 0, -1);
                const auto [expected, got] = both(code, start);
                // Agreement is checked first and the count made by hand after it, so an error
                // common to both runners is found as well.
                EXPECT_EQ(got, expected);
                if (limit.name != nullptr)
                    EXPECT_EQ(expected.error, refused(limit.name, budget));
                else
                    EXPECT_EQ(expected.value, std::optional<int>(row.value));
            }
        }
    }
}

// Random pure expressions over the state's values (all operators, short
// circuits and conditionals) on random states.
class RandomCode
{
public:
    // Keeps a reference to the caller's engine, so expressions and the states drawn for them come
    // from one sequence; the engine has to outlive this object.
    RandomCode(std::mt19937& random, std::vector<int> references)
        : random(random), references(std::move(references))
    { }

    // Clears the old code first, so one generator can be asked again and again. At most four
    // levels of operators are nested, and the halt ends the run with the expression's value on the
    // stack.
    Code make()
    {
        code.clear();
        expression(4);
        code.push_back(halt);
        return code;
    }

private:
    // Draws from 0 to n - 1 with equal chance; n must be at least 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

    // Appends code that leaves exactly one value more on the stack than it found. Each case keeps
    // to this, whichever way its jumps go, and jumps run forward only. Both are needed for the
    // direct form to accept what comes out.
    void expression(int depth)
    {
        // Depth 0 forces a leaf and so ends the recursion. Above it one call in four is a leaf as
        // well, which gives expressions of uneven shape.
        if (depth == 0 || pick(4) == 0) {
            if (pick(3) == 0)
                code.push_back({push, pick(13) - 6});
            else {
                code.push_back(
                    {push,
                     references[static_cast<size_t>(pick(static_cast<int>(references.size())))]});
                code.push_back(loadvar);
            }
            return;
        }
        // Has fifteen entries, the number that the default case passes to pick; the two must be
        // changed together.
        const Opcode binary[] = {plus, mult, div, mod, band, bor, bxor, blsh,
                                 brsh, land, lt,  le,  eq,   min, max};
        // Cases 0, 1, 2 and 5 are spelled out, so 3 and 4 go to the default, and two choices in
        // six are a binary operator.
        switch (pick(6)) {
        case 0:
            expression(depth - 1);
            code.push_back(pick(2) ? uminus : lnot);
            break;
        case 1: { // left && right
            expression(depth - 1);
            code.push_back(copy);
            // Remembers the jump by position and not by reference, since the pushes that follow
            // may move the vector's storage. The operand 0 is a placeholder until the target is
            // known.
            const size_t jump = code.size();
            code.push_back({jmpz, 0});
            expression(depth - 1);
            code.push_back(land);
            // The target is the instruction added next, the nop behind land. If left is 0, its
            // remaining copy is the result; otherwise land has replaced both operands by one
            // value, so the depth is the same on the two paths.
            code[jump].operand = static_cast<int>(code.size());
            code.push_back(nop);
            break;
        }
        case 5: { // left || right, as not (not left && not right)
            // With left = 5, lnot gives 0, the jump is taken, and the last lnot turns the
            // remaining 0 into 1 without running right. With left = 0 the jump is not taken and
            // right decides.
            expression(depth - 1);
            code.push_back(lnot);
            code.push_back(copy);
            const size_t jump = code.size();
            code.push_back({jmpz, 0});
            expression(depth - 1);
            code.push_back(lnot);
            code.push_back(land);
            // Lands on the closing lnot and not behind it, as the value kept over the jump is
            // still the negated one.
            code[jump].operand = static_cast<int>(code.size());
            code.push_back(lnot);
            break;
        }
        case 2: { // condition ? left : right
            // jmpz takes the condition off the stack, so both branches begin at the same depth and
            // each leaves its one value.
            expression(depth - 1);
            const size_t toElse = code.size();
            code.push_back({jmpz, 0});
            expression(depth - 1);
            const size_t toEnd = code.size();
            code.push_back({jmp, 0});
            // The false branch begins right after the jmp, which keeps the true branch from
            // running into it.
            code[toElse].operand = static_cast<int>(code.size());
            expression(depth - 1);
            // Both branches meet at the nop, which gives the jump a target even when nothing else
            // follows yet.
            code[toEnd].operand = static_cast<int>(code.size());
            code.push_back(nop);
            break;
        }
        default:
            // The left operand is put down first, so it lies below the right one, the order that
            // div, mod, the shifts and the comparisons depend on.
            expression(depth - 1);
            expression(depth - 1);
            code.push_back(binary[pick(15)]);
        }
    }

    std::mt19937& random;
    std::vector<int> references;
    Code code;
};

TEST_F(DirectForm, RandomExpressionsAgreeWithTheInterpreter)
{
    // The fixed seed gives the same engine output on each run, so an expression named by its
    // number in a failure can be met again.
    std::mt19937 random(20261216);
    RandomCode generator(random,
                         {ref(a), ref(b), ref(m), ref(n), ref(x), ref(inA), ref(inC), ref(e0)});
    // Draws from both ends inclusive.
    auto value = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    int failures = 0;
    for (int k = 0; k < 400; ++k) {
        const Code c = generator.make();
        const int start = assemble(*program, c);
        DirectCode code;
        // The generated code stays within what the direct form takes, so a refusal is a failure
        // here and not a case to skip.
        ASSERT_TRUE(code.decode(*program, start)) << "expression " << k;
        for (int r = 0; r < 5; ++r) {
            // Each value stays within its variable's declared range. The zone is left unbounded,
            // since the generator makes no clock constraints.
            setUp(value(-5, 5), value(-1000, 1000), value(0, 3), value(0, 9), value(0, 1), -1);
            const auto [expected, got] = both(code, start);
            // A failing run is counted and compared all the same; the error text is part of the
            // outcome.
            if (!expected.value)
                ++failures;
            ASSERT_EQ(got, expected) << "expression " << k << " run " << r;
        }
    }
    // Divisions by zero and negative shifts come up, so failures are compared too.
    EXPECT_GT(failures, 20);
}

// A guard or value (value) or an update, and whether it has a direct form.
struct CompiledRow
{
    // value chooses between the compiler's two entry points, and direct is what hasDirectForm()
    // must answer.
    const char* text;
    bool value;
    bool direct;
};

// Parses the row's text against the snippet's declarations and compiles it as the row asks. The
// check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
base::Pointer<ProgramExpression> compileRow(Snippet& snippet, const CompiledRow& row)
{
    const ORKA::expression_t e = snippet.parse(row.text);
    const base::Pointer<ProgramExpression> compiled =
        row.value ? snippet.compiler->compileValue(e) : snippet.compiler->compileExpression(e);
    EXPECT_EQ(compiled->hasDirectForm(), row.direct);
    return compiled;
}

TEST(DirectFormOfCompiledCode, GuardsAndUpdatesOfTheCompilerTakeIt)
{
    // The declarations go through the real compiler, so these tests depend on the code it emits
    // and not on instruction lists written by hand.
    Snippet snippet("clock x;\nint[0,3] id;\nint k, i;\nint a[2];\n"
                    "int f(int v) { return v + 1; }\n");
    const CompiledRow rows[] = {
        {"id == 0", true, true},    {"id == 0 && k < 3", true, true},
        {"k ? i : 3", false, true}, {"k || i", false, true},
        {"a[k] != 2", true, true},  {"id = 2", false, true},
        {"++i", false, true},       {"i++", false, true},
        {"x <= 10", true, true},    {"f(k) > 1", true, true},
    };
    GlobalState* state = snippet.state();
    for (const CompiledRow& row : rows) {
        SCOPED_TRACE(row.text);
        const base::Pointer<ProgramExpression> compiled = compileRow(snippet, row);
        // Rows such as i++ and id = 2 write, so each runner needs a copy of its own, both taken
        // from the same state.
        GlobalState* byInterpreter = state->copy();
        GlobalState* byExpression = state->copy();
        // Runs the interpreter directly at the expression's start; evaluate() below is the way
        // that may take the direct form.
        const int expected = snippet.program->run(byInterpreter, compiled->getStart());
        EXPECT_EQ(compiled->evaluate(byExpression), expected);
        // Needed besides the value: an update may answer the right number and still have stored
        // something else.
        EXPECT_TRUE(byExpression->equalState(byInterpreter));
        byInterpreter->release();
        byExpression->release();
    }
}

// An edge without assignment has the update 1 (the reader's default): its
// code changes nothing, so edges leave it out; assignments and calls of
// functions are kept.
TEST(DirectFormOfCompiledCode, OnlyUpdatesWithoutEffectChangeNothing)
{
    Snippet snippet("int k, i;\nint f(int v) { i = v; return v; }\n");
    // Reading k has no effect either, so it is treated like the constant 1.
    for (const char* text : {"1", "k"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(snippet.compiler->compileExpression(snippet.parse(text))->changesNothing());
    }
    // f(1) stands for itself here: it assigns nothing at the call, but the body writes i, so
    // dropping it would lose that store.
    for (const char* text : {"k = 2", "k++", "i = f(k)", "f(1)"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(snippet.compiler->compileExpression(snippet.parse(text))->changesNothing());
    }
}

// Calls of the model's functions run their bodies in the direct form: a
// queue of ids as a model keeps it, functions calling functions, early
// returns, failures inside a body; recursion and loops stay with the
// interpreter. Every row on several states against the interpreter: same
// value or failure, same state after.
TEST(DirectFormOfCompiledCode, CallsOfFunctionsTakeIt)
{
    // The tight ranges make the queue fail by itself: length may not leave 0 to 3, and the
    // elements of buffer may not leave 1 to 3. The function named loop has a while, which needs a
    // backward jump.
    Snippet snippet("const int N = 3;\n"
                    "int[1,3] buffer[N] = {1, 1, 1};\n"
                    "int[0,N - 1] head = 0;\n"
                    "int[0,N] length = 0;\n"
                    "int k, i;\n"
                    "void enqueue(int e) { buffer[(head + length) % N] = e; length++; }\n"
                    "void dequeue() { head = (head + 1) % N; length--; }\n"
                    "int front() { return buffer[head]; }\n"
                    "int tail() { return buffer[(head + length - 1) % N]; }\n"
                    "int twice(int v) { return v + v; }\n"
                    "int sumOfTwice(int a, int b) { return twice(a) + twice(b); }\n"
                    "int sign(int v) { if (v < 0) return -1; if (v == 0) return 0; return 1; }\n"
                    "int quotient(int v) { return 12 / v; }\n"
                    "void setK(int v) { k = v; }\n"
                    "void enqueueBoth(int e) { enqueue(e); enqueue(3); }\n"
                    "void setKTwice(int v) { setK(v); setK(k + 1); }\n"
                    "int loop(int v) { int r = 0; while (v > 0) { r++; v--; } return r; }\n");
    // loop(k) is the one row expected without a direct form. It is run all the same, to show that
    // the expression then answers as the interpreter does.
    const CompiledRow rows[] = {
        {"length > 0 && front() == 2", true, true},
        {"length > 0 && tail() == k", true, true},
        {"enqueue(2)", false, true},
        {"enqueueBoth(k)", false, true},
        {"dequeue()", false, true},
        {"sumOfTwice(k, i + 1)", true, true},
        {"twice(twice(k)) == 4 * k", true, true},
        {"sign(k - i) + sign(i)", true, true},
        {"quotient(k)", true, true},
        {"setKTwice(i)", false, true},
        {"i = length++", false, true},
        {"k-- - k", true, true},
        {"loop(k)", true, false},
    };
    struct Setting
    {
        int k, i, head, length;
    };
    // The empty queue, a full one (enqueue fails), states where 12 / k fails.
    const Setting settings[] = {
        {0, 0, 0, 0}, {2, 1, 1, 2}, {-1, 3, 2, 3}, {3, -2, 0, 1}, {1, 1, 2, 1}};
    // Counts the failing runs, so that the test can tell at its end whether failures were compared
    // at all.
    int failures = 0;
    for (const CompiledRow& row : rows) {
        SCOPED_TRACE(row.text);
        const base::Pointer<ProgramExpression> compiled = compileRow(snippet, row);
        for (const Setting& v : settings) {
            SCOPED_TRACE(testing::Message() << "k=" << v.k << " i=" << v.i << " head=" << v.head
                                            << " length=" << v.length);
            GlobalState* state = snippet.state();
            // A setting that a variable refuses ends the test here, before its values could be
            // taken for granted.
            for (const auto& [name, value] : {std::pair<const char*, int>{"k", v.k},
                                              {"i", v.i},
                                              {"head", v.head},
                                              {"length", v.length}})
                ASSERT_TRUE(snippet.variable(name)->setValue(state, value));
            // Gives front() something to find: with head = 1 and length = 2 it reads buffer[1], so
            // the first row is true in that setting and the short circuit runs to its end.
            ASSERT_TRUE(snippet.variable("buffer[1]")->setValue(state, 2));
            GlobalState* byInterpreter = state->copy();
            GlobalState* byExpression = state->copy();
            // Failures can come after a store. With head = 2 and length = 3, enqueue(2) writes
            // buffer[(2 + 3) % 3], which is buffer[2], and then fails to raise length to 4. The
            // outcomes hold the state's words, so both runners have to keep that first store.
            Outcome expected = outcomeOf(byInterpreter, [&] {
                return snippet.program->run(byInterpreter, compiled->getStart());
            });
            Outcome got = outcomeOf(byExpression, [&] { return compiled->evaluate(byExpression); });
            if (!expected.value)
                ++failures;
            EXPECT_EQ(got, expected);
            EXPECT_TRUE(byExpression->equalState(byInterpreter));
            byInterpreter->release();
            byExpression->release();
        }
    }
    // At least three are certain: enqueue(2) on the full queue, dequeue() on the empty one, whose
    // length would become -1, and quotient(k) with k = 0.
    EXPECT_GE(failures, 3) << "failures inside bodies are compared too";
    // x++ and x-- of an integer are one instruction, before the halt.
    for (const char* text : {"k++", "length--"}) {
        SCOPED_TRACE(text);
        const base::Pointer<ProgramExpression> compiled =
            snippet.compiler->compileExpression(snippet.parse(text));
        ASSERT_TRUE(compiled->hasDirectForm());
        // Decodes the same start once more into an object of the test's own, so that the number of
        // instructions can be asked for.
        DirectCode direct;
        ASSERT_TRUE(direct.decode(*snippet.program, compiled->getStart()));
        EXPECT_EQ(direct.size(), 2u);
    }
}

// Compiled code with calls and compound copies, on every budget from 1 to
// past the run's whole charge: the same value, or the same refusal at the
// same instruction, as the interpreter.
TEST(DirectFormOfCompiledCode, CallsAndCopiesChargeTheStepBudgetAsInTheInterpreter)
{
    // R holds three values, p and the two elements of q, so each r = t is a compound copy of
    // three. four calls twice two times, one inside the other.
    Snippet snippet("typedef struct { int p; int q[2]; } R;\nint k;\nR r, t;\n"
                    "int twice(int v) { return v + v; }\n"
                    "int four(int v) { return twice(twice(v)); }\n"
                    "void copyTwice() { r = t; t.p = k; r = t; }\n");
    struct Row
    {
        CompiledRow row;
        std::string whole; // the outcome with the default budget
        uint64_t below;    // the least budget is above it
    };
    // With k = 3 the first row is 12 + 6 = 18 and makes four calls: four, twice two times within
    // it, and twice once more. The void function answers 0. Its lower limit is the charge for two
    // copies of three values, so a budget that passes must have paid for them in full.
    const Row rows[] = {
        // Four calls: more than two steps each.
        {{"four(k) + twice(k)", true, true}, "18", 8},
        // One call and two copies of the record's three values.
        {{"copyTwice()", false, true}, "0", 6 * Program::COPY_STEPS},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row.text);
        const base::Pointer<ProgramExpression> compiled = compileRow(snippet, r.row);
        GlobalState* state = snippet.state();
        ASSERT_TRUE(snippet.variable("k")->setValue(state, 3));
        // Each run gets a fresh copy and releases it, so a run that was refused halfway leaves
        // nothing for the next budget. RuntimeError alone is turned into text; another exception
        // fails the test.
        auto outcome = [&](auto run) -> std::string {
            GlobalState* copy = state->copy();
            std::string text;
            try {
                text = std::to_string(run(copy));
            } catch (const RuntimeError& failure) {
                text = failure.what();
            }
            copy->release();
            return text;
        };
        std::set<std::string> seen;
        uint64_t budget = 1;
        // Raises the budget by one until a run gets through, which puts every charge point of the
        // run to the test, including those between the steps.
        for (;; ++budget) {
            SCOPED_TRACE(budget);
            snippet.program->setStepBudget(budget);
            // Both runners are started after the budget was set and from equal copies, so a
            // difference in the text is a difference in what was charged or where.
            const std::string expected = outcome(
                [&](GlobalState* on) { return snippet.program->run(on, compiled->getStart()); });
            EXPECT_EQ(outcome([&](GlobalState* on) { return compiled->evaluate(on); }), expected);
            seen.insert(expected);
            // A refusal says that a function did not terminate; a text without that word is an
            // answer, so this is the first budget that suffices.
            if (expected.find("terminate") == std::string::npos) {
                EXPECT_EQ(expected, r.whole);
                break;
            }
            // Ends the search if no budget lets the run through.
            ASSERT_LT(budget, 1000u);
        }
        // The program is shared by the rows, so the small budget is taken back before the next one
        // is compiled and set up.
        snippet.program->setStepBudget(Program::DEFAULT_STEP_BUDGET);
        // budget is the least that passed; being above the row's limit shows that the calls or
        // copies were charged.
        EXPECT_GT(budget, r.below);
        EXPECT_GE(seen.size(), 3u) << "refusals at several charge points";
    }
}

} // namespace

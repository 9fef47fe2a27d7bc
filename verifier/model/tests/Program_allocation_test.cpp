// Runs of compiled code allocate nothing once the program's stack has grown
// to what they need: every guard and update of a search goes through them.

#include "modelstate.h"

#include <cstdlib>
#include <new>

#include "verifier/model/code/Opcode.h"
#include "verifier/model/code/Program.h"

#include "base/tests/countingnew.h"

using countingnew::allocations;

namespace {

using enum Opcode;
using Allocation = ModelState;

TEST_F(Allocation, WarmRunsAllocateNothing)
{
    RegularVariable* a = integer("a", 0, 100000);
    StaticVariable* arr = table->addStaticVariable(root, symbol("arr"), "arr", 0, 0);
    integer("arr[0]", 0, 9, arr);
    RegularVariable* e1 = integer("arr[1]", 0, 9, arr);
    ClockVariable* x = clock("x");
    GlobalState* st = state();
    base::Pointer<Program> program(new Program(table));
    Program& p = *program;
    const int line = 1;
    auto op = [&](Opcode o) { p.add(line, word(o)); };
    auto with = [&](Opcode o, int operand) {
        op(o);
        p.add(line, operand);
    };

    // A chain of 1,500 functions, each adding 1: deeper than the first
    // stack allows, so the first run grows it.
    const int depth = 1500;
    std::vector<int> entry(depth + 1);
    entry[depth] = p.size();
    with(push, 0);
    op(ret);
    for (int k = depth - 1; k >= 0; --k) {
        entry[k] = p.size();
        with(push, entry[k + 1]);
        op(call);
        with(push, 1);
        op(plus);
        op(ret);
    }
    // main: a := chain(); arr[1] := 7 when x <= 5 holds somewhere; x := 3.
    const int main = p.size();
    with(push, static_cast<int>(a->getIndex()));
    with(push, entry[0]);
    op(call);
    op(assign);
    op(pop);
    with(push, static_cast<int>(x->getIndex()));
    with(push, 0);
    with(push, 5);
    with(push, 0);
    op(cexpr);
    const int skip = p.size();
    with(jmpz, 0);
    with(push, static_cast<int>(arr->getIndex()));
    with(push, 1);
    op(array);
    with(push, 7);
    op(assign);
    op(pop);
    *p.get(skip + 1) = p.size();
    with(push, static_cast<int>(x->getIndex()));
    with(push, 3);
    op(assign);
    op(loadvar);
    op(halt);

    ProgramExpression expression(program, main);
    EXPECT_EQ(expression.evaluate(st), 1); // x's clock index, the last value read
    EXPECT_EQ(a->getValue(st), depth);
    EXPECT_EQ(e1->getValue(st), 7);

    const long before = allocations;
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(expression.evaluate(st), 1);
    EXPECT_EQ(allocations - before, 0);
}

} // namespace

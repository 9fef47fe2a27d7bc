#pragma once
#include <cassert>
#include <cstdint>

#include "verifier/model/code/Program.h"

// The step budget of one run of a Program's code (what a step is and where
// it is charged: Program::run), kept as one number for the interpreter and
// the direct form alike: the credit, the budget plus the address of the
// current block's first word minus the steps charged. Between charge
// points the code only moves forward, so a block's charge is a distance
// and straight code costs nothing.
class StepCredit
{
public:
    // No budget: for a run of the direct form without charge points.
    StepCredit() = default;
    // The credit of a run of `program` from the address `start`.
    StepCredit(const Program& program, int start)
        : credit(static_cast<int64_t>(program.getStepBudget()) + start)
    {
#ifndef NDEBUG
        owner = &program;
#endif
    }

    // A charge point of the run of `program`: its block ends just before
    // the address `end` (the one past the charge point's instruction) and
    // the next block begins at `next`. A credit below `end` (the block's
    // words would exceed the budget) throws RuntimeError "Function f did
    // not terminate within N steps", f the function whose body holds `at`
    // (the charge point's address; the callee's for a call), N the
    // program's budget, or "Evaluation did not terminate within N steps"
    // outside every function; else the distance from `end` to `next` is
    // added. The program is a parameter, not kept, so that the loops hold
    // no register for it.
    [[gnu::always_inline]] void charge(const Program& program, int end, int next, int at)
    {
        assert(owner == &program && "the program the credit was made for");
        if (credit < end)
            refuseNonTermination(program, at);
        credit += next - end;
    }

    // The values a compound assignment copied, COPY_STEPS each.
    [[gnu::always_inline]] void chargeCopies(uint64_t copied)
    {
        credit -= static_cast<int64_t>(copied * Program::COPY_STEPS);
    }

private:
    [[noreturn, gnu::cold]] static void refuseNonTermination(const Program& program, int at);

    int64_t credit = 0;
#ifndef NDEBUG
    const Program* owner = nullptr;
#endif
};

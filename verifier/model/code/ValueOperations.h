#pragma once
#include <cstdint>

#include "modellang/wrappingarithmetic.h"
#include "verifier/model/code/Opcode.h"

// The binary instructions of the bytecode (modellang/binaryoperators.def)
// as both runners of model code execute them: the interpreter
// (Program::run) and the direct form (DirectCode::run) call these, and
// differ only in how they fetch operands and dispatch. The values are those
// of the operations every evaluator of model code shares
// (modellang/wrappingarithmetic.h; the unary instructions and the fused
// forms call those directly).
//
// An instruction that can fail takes the source line of its instruction and
// throws CannotEvaluateExpression naming it; the line is taken by
// reference so that it is read only then, and the loops load nothing for
// it on the way that succeeds.
namespace operation {

// The failure of the binary instruction `op` on operands it refuses, out of
// line so that it stays out of the dispatch loops: "Division by zero at
// line <line>" for div and mod, "Left shift count is negative at line
// <line>" for blsh, "Right shift count is negative at line <line>" for brsh.
// `op` is one of these.
[[noreturn, gnu::cold]] void refuse(Opcode op, int line);

// The binary instruction `op` (one of binaryoperators.def) on a and b: its
// operation, or refuse(op, line) for the operands the list says it refuses.
template <Opcode op>
int32_t binary(int32_t a, int32_t b, const int32_t& line);

#define BINARY_INSTRUCTION(kind, opcode, text, precedence, truth, function, refusal)               \
    template <>                                                                                    \
    [[gnu::always_inline]] inline int32_t binary<Opcode::opcode>(int32_t a, int32_t b,             \
                                                                 const int32_t& line)              \
    {                                                                                              \
        if (wrapping::refusal(a, b))                                                               \
            refuse(Opcode::opcode, line);                                                          \
        return wrapping::function(a, b);                                                           \
    }
#include "modellang/binaryoperators.def"

// Whether the binary instruction `op` refuses some operands (and so can
// fail); false for every other opcode.
constexpr bool canRefuse(Opcode op)
{
    switch (op) {
#define BINARY_INSTRUCTION(kind, opcode, text, precedence, truth, function, refusal)               \
    case Opcode::opcode:                                                                           \
        return &wrapping::refusal != &wrapping::never;
#include "modellang/binaryoperators.def"
    default: return false;
    }
}

// Whether `op` is one of the binary instructions of binaryoperators.def.
constexpr bool isBinaryInstruction(Opcode op)
{
    switch (op) {
// clang-format off
#define BINARY_INSTRUCTION(kind, opcode, ...) case Opcode::opcode: return true;
// clang-format on
#include "modellang/binaryoperators.def"
    default: return false;
    }
}

} // namespace operation

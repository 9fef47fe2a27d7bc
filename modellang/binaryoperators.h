#pragma once

#include "modellang/constants.h"

// Questions about the binary operators of binaryoperators.def.
namespace ORKA {

// Whether `kind` is one of the binary operators (PLUS to MAX, LT to GT).
constexpr bool isBinaryOperator(Constants::kind_t kind)
{
    using namespace Constants;
    switch (kind) {
#define BINARY_INSTRUCTION(kind, ...) case kind:
#define BINARY_COMPOSED(kind, ...) case kind:
#include "modellang/binaryoperators.def"
        return true;
    default: return false;
    }
}

// Whether the binary operator `kind` yields a truth value (0 or 1); false
// for an operator that computes a number, and for any other kind.
constexpr bool yieldsTruthValue(Constants::kind_t kind)
{
    using namespace Constants;
    switch (kind) {
// clang-format off
#define BINARY_INSTRUCTION(kind, opcode, text, precedence, truth, ...) case kind: return truth;
#define BINARY_COMPOSED(kind, text, precedence, truth, ...) case kind: return truth;
// clang-format on
#include "modellang/binaryoperators.def"
    default: return false;
    }
}

} // namespace ORKA

#pragma once

// The node behind an expression handle, shared by the units that implement
// expression_t (storage, printing, analyses).

#include "modellang/expression.h"

namespace ORKA {

struct expression_t::expression_data
{
    int32_t count;
    position_t position;
    Constants::kind_t kind;
    int32_t value;
    symbol_t symbol;
    type_t type;
    uint32_t size;
    expression_t* children; // `size` slots, null when there are none
};

namespace expressionnode {

bool isInfix(Constants::kind_t kind);
bool isAssignment(Constants::kind_t kind);
bool isIncrementOrDecrement(Constants::kind_t kind);

// The member a DOT selects, or the empty symbol when its index lies outside
// the frame of the operand's type (the builder makes index -1 after an
// unknown member).
symbol_t memberOf(const expression_t& dot);

} // namespace expressionnode

} // namespace ORKA

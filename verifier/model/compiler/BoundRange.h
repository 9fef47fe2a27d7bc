#pragma once
#include <map>
#include <utility>

#include "modellang/expression.h"
#include "modellang/symbols.h"

// The values a clock bound of the model may take, as extrapolation needs
// them: the range checker's interval of the bound, narrowed where the bound
// calls functions whose whole body is one side-effect-free return. Such a
// call counts as its return expression with the arguments in place of the
// parameters (nested calls likewise, a few levels deep), rather than as the
// whole range of the function's result type. The narrowed interval is taken
// only where it lies within the plain one and within the clock constants,
// so that it never decides more than the plain one would. Where the checker
// finds no interval (an unranged function result), every clock constant.
std::pair<int, int> clockBoundRange(const std::map<ORKA::symbol_t, ORKA::expression_t>& valuation,
                                    ORKA::expression_t bound);

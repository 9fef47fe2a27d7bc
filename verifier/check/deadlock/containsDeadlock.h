#pragma once
#include "modellang/expression.h"

// Whether the expression or any subexpression, at any depth, is the
// deadlock predicate. An empty expression contains none. Walks with an
// explicit stack, so deep formulas cannot exhaust the call stack.
bool containsDeadlock(ORKA::expression_t expression);

#pragma once
#include <set>

#include "modellang/expression.h"
#include "modellang/interpreter.h"

namespace ORKA {
struct function_t;
}

// Finds updates that may give a clock a value above 0: plain assignments to
// a clock anywhere in an expression, and in the bodies of the functions it
// calls, transitively. Ranges are judged under the interpreter's valuation;
// a value without a range counts as possibly above 0. Each function body is
// scanned once per scan object.
class ClockUpdateScan
{
public:
    bool mayBeNonZero(const ORKA::Interpreter& interpreter, ORKA::expression_t e);

private:
    std::set<const ORKA::function_t*> scanned;
};

// The same for one expression, with a scan of its own.
bool hasNonZeroUpdate(const ORKA::Interpreter& interpreter, ORKA::expression_t e);

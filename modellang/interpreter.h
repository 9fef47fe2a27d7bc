#pragma once

// Evaluation of expressions that are constant under a valuation: a map that
// binds symbols (the constants of a network, the parameters of a process)
// to expressions.
//
// A value is a flat vector of 32-bit integers: a scalar is one integer, an
// array the vectors of its elements in order, a record the vectors of its
// fields in order of declaration. Arithmetic wraps modulo 2^32.
//
// An interpreter remembers the value (or the failure) of each bound symbol
// it has evaluated, so the bound expressions and the types they read must
// not change while it is in use; results are those of evaluating afresh.

#include <cstdint>
#include <exception>
#include <map>
#include <utility>
#include <vector>

#include "modellang/constants.h"
#include "modellang/expression.h"
#include "modellang/symbols.h"

namespace ORKA {

// An expression has no constant value. No position, no message of its own.
class InterpreterException : public std::exception
{
public:
    // "InterpreterException".
    const char* what() const noexcept override;
};

class Interpreter
{
public:
    // An empty valuation.
    Interpreter();
    // Evaluates under a copy of `valuation`.
    explicit Interpreter(const std::map<symbol_t, expression_t>& valuation);

    // Adds each binding of `other` whose symbol is not bound yet; bindings
    // already present stay.
    void addValuation(const std::map<symbol_t, expression_t>& other);
    const std::map<symbol_t, expression_t>& getValuation() const { return valuation; }

    // Appends the value vector of `e` to `values`; what `values` held stays.
    // Throws InterpreterException when `e` has no constant value: an unbound
    // symbol, a kind that is not evaluated (assignments, increments, calls,
    // comma, synchronisations, ...), an operand that is not one integer, an
    // index or member outside its array or record, an array size that is not
    // positive (or whose value would not fit in 32 bits), a division or
    // remainder by zero, a shift by a negative count. On a throw, what was appended so far stays.
    // Both operands of && and || are always evaluated.
    void evaluate(expression_t e, std::vector<int32_t>& values) const;
    // The first integer of the value of `e`; throws as above, and also when
    // the value is empty.
    int32_t evaluate(expression_t e) const;
    // The interval [value of first, value of second]; throws as above.
    range_t evaluate(std::pair<expression_t, expression_t> bounds) const;

    // One binary operator (the kinds of binaryoperators.def) on two values,
    // with the operations every evaluator of model code shares
    // (wrappingarithmetic.h): wrapping 32-bit arithmetic, division truncates
    // toward zero, the remainder has the sign of `left`, INT_MIN / -1 is
    // INT_MIN with remainder 0, shift counts are taken modulo 32 and >> is
    // arithmetic. Throws InterpreterException for the operands an operator
    // refuses (a zero divisor, a negative shift count) and any other kind.
    int32_t evaluateBinary(int32_t left, Constants::kind_t op, int32_t right) const;

    // The number of integers in a value of `type`: 1 for channels, clocks,
    // integers, booleans and locations; size times element size for arrays;
    // the sum over the fields for records and processes; 0 otherwise. Throws
    // InterpreterException for an array size that is not constant or not
    // positive, and for a total above 2147483647.
    int32_t sizeOfType(type_t type) const;

private:
    // The value of each bound symbol is computed once per interpreter (a
    // chain of constants that each use the previous one twice stays linear).
    // Failures are kept as well; a symbol met again while its own value is
    // being computed (a binding that refers to itself) has no value.
    struct Cached
    {
        enum State { EVALUATING, DONE, FAILED };
        State state = EVALUATING;
        std::vector<int32_t> values;
    };
    struct Frame;

    // One step of the evaluation on the explicit stack of pending nodes.
    void step(std::vector<Frame>& pending, std::vector<int32_t>& values) const;

    std::map<symbol_t, expression_t> valuation;
    mutable std::map<symbol_t, Cached> cache;
};

} // namespace ORKA

#pragma once

// The interval of values an integer or boolean expression can take: its
// single value when it is constant under the valuation, otherwise derived
// from the declared ranges of the variables it reads and from interval rules
// per operator.
//
// The intervals are sound for 32-bit wrapping evaluation: every value the
// expression can produce from operands in their intervals lies inside (an
// interval may be wider than the exact set, never narrower). Operations
// that wrap around give the wrapped interval when the whole exact interval
// wraps alike, and the full 32-bit range otherwise. An operand interval that
// is empty (no value possible) makes the result of an operator empty.

#include <cstdint>
#include <exception>
#include <map>
#include <vector>

#include "modellang/expression.h"
#include "modellang/interpreter.h"
#include "modellang/symbols.h"

namespace ORKA {

class TimedAutomataSystem;
struct process_t;

// No integer interval can be given. No message of its own.
class UndefinedRangeException : public std::exception
{
public:
    // "UndefinedRangeException".
    const char* what() const noexcept override;
};

class RangeChecker
{
public:
    // Constants and bindings from a copy of `valuation`.
    explicit RangeChecker(const std::map<symbol_t, expression_t>& valuation);
    // The network's constant valuation.
    explicit RangeChecker(TimedAutomataSystem* system);
    // The network's constant valuation with the process's parameter bindings
    // added.
    RangeChecker(TimedAutomataSystem* system, const process_t& process);

    // The interval of `e`. Throws UndefinedRangeException for what has no
    // integer interval: clocks, channels, records, integer types without a
    // constant range, lists, synchronisations, rates, quantifiers, the
    // deadlock predicate, a symbol-less argument of a non-constant reference
    // parameter, and a symbol whose declared range refers to itself. Never
    // lets an InterpreterException through.
    //
    // Rules: a constant literal, identifier, member, subscript of a constant
    // array, comparison, negation, logical operator or conditional gives its
    // single value; otherwise comparisons and logical operators give [0, 1],
    // identifiers and members their declared range, a subscript of a
    // constant array the hull of the array's elements (its declared range
    // when the array itself has no constant value), of any other array the
    // declared element range, a conditional the join of its choices, a
    // call the range of its result type, a comma its right operand, x++ and
    // x-- the range of x, ++x [lower + 1, upper] and --x [lower, upper - 1]
    // of x, and an assignment the range of its value (for a plain assignment
    // that of the target) intersected with the target's declared range
    // (values outside the target's range fail at run time).
    range_t getRange(expression_t e) const;

    // The declared interval of a type: the element range for arrays, [0, 1]
    // for booleans and locations, the evaluated bounds for integers. Throws
    // UndefinedRangeException for integers without constant bounds and for
    // every other base.
    range_t getRange(type_t type) const;

    // The declared interval of what `s` names: for a reference parameter
    // bound to a place, that of the variable it refers to; for a constant
    // reference bound to another expression, and for a bound constant, the
    // range of the bound expression; otherwise the range of `s`'s type.
    // Throws UndefinedRangeException where none exists.
    range_t getDeclaredRange(symbol_t s) const;
    // That of the symbol `e` denotes; UndefinedRangeException without one.
    range_t getDeclaredRange(expression_t e) const;

    // The interval of one binary operator (kinds PLUS to MAX but AND and OR)
    // on two operands, the left one's range computed first. Throws
    // UndefinedRangeException for any other code.
    range_t rangeOfBinary(expression_t left, unsigned op, expression_t right) const;

    // Whether the base of `e`'s type is INT or BOOL.
    bool isInteger(expression_t e) const;

private:
    // The declared range of each symbol is computed once per checker
    // (chains of constants that each use the previous one twice stay
    // linear); failures are kept too.
    struct Declared
    {
        enum State { COMPUTING, DONE, UNDEFINED };
        State state = COMPUTING;
        range_t range;
    };
    struct Task;
    struct Query;

    // Runs the tasks (the last one first) and those they spawn to
    // completion on an explicit stack; answers the interval left.
    range_t run(std::vector<Task> start) const;

    Interpreter interpreter;
    mutable std::map<symbol_t, Declared> declared;
};

} // namespace ORKA

#pragma once
#include "verifier/model/exceptions.h"

#include <cstdint>

// What an atom of a condition answers on a state on which it cannot be
// evaluated (CannotEvaluateExpression). Such a failure depends on the
// discrete part alone, so the answer holds for the whole zone.
enum class Unevaluable : uint8_t {
    raise,       // the failure passes to the caller
    countsFalse, // the atom is false there
    countsTrue,  // the atom is true there: the negation of one counting false
};

// The answer of the negated atom: false and true swap, raise stays.
constexpr Unevaluable negated(Unevaluable when)
{
    return when == Unevaluable::countsFalse ? Unevaluable::countsTrue
        : when == Unevaluable::countsTrue   ? Unevaluable::countsFalse
                                            : Unevaluable::raise;
}

// The answer for a failure of an atom whose mode is not raise; while
// `warnings` is set it first writes "Cannot evaluate expression: " and the
// message to standard error.
bool answerUnevaluable(Unevaluable when, const CannotEvaluateExpression& failure);

/*
 * Computes the interval of a clock bound, trying for a tighter one when the bound calls functions.
 * The range checker first judges the bound as written. If there is a call, a copy of the bound
 * with simple calls replaced by their return expressions is judged as well, and its interval is
 * used only if it passes the checks against the first.
 */
#include "verifier/model/compiler/BoundRange.h"

#include "modellang/clockbounds.h"
#include "modellang/constants.h"
#include "modellang/interpreter.h"
#include "modellang/rangechecker.h"
#include "modellang/statement.h"
#include "modellang/system.h"

using namespace ORKA;

namespace {

// Calls nested deeper than this keep their result type's range.
constexpr int INLINE_DEPTH = 4;

bool changesNothing(expression_t e)
{
    if (e.empty())
        return true;
    switch (e.getKind()) {
    case Constants::POSTINCREMENT:
    case Constants::PREINCREMENT:
    case Constants::POSTDECREMENT:
    case Constants::PREDECREMENT: return false;
    default: break;
    }
    // Relies on the assignment kinds, plain and compound, standing together in the enumeration
    // from ASSIGN to ASSRSHIFT.
    if (e.getKind() >= Constants::ASSIGN && e.getKind() <= Constants::ASSRSHIFT)
        return false;
    for (uint32_t i = 0; i < e.getSize(); ++i)
        if (!changesNothing(e[i]))
            return false;
    return true;
}

// The return expression of a function whose body is nothing but it and
// changes nothing; empty otherwise.
expression_t soleReturn(symbol_t function)
{
    const auto* record =
        static_cast<const function_t*>(function == symbol_t() ? nullptr : function.getData());
    // The null tests must precede the accesses to the body, and the test for exactly one statement
    // must precede front(), which needs a non-empty list.
    if (record == nullptr || record->body == nullptr || !record->changes.empty() ||
        !record->variables.empty() || !record->body->variables.empty() ||
        record->body->stats.size() != 1)
        return expression_t();
    const auto* ret = dynamic_cast<const ReturnStatement*>(record->body->stats.front());
    if (ret == nullptr || !changesNothing(ret->value))
        return expression_t();
    return ret->value;
}

// Replaces all parameters in one pass and does not walk into an inserted argument. With a mapped
// to b and b mapped to a, `a - b` becomes `b - a`; replacing one after the other would mix them
// up.
expression_t substitute(expression_t e, const std::map<symbol_t, expression_t>& arguments)
{
    if (e.empty())
        return e;
    if (e.getKind() == Constants::IDENTIFIER) {
        const auto found = arguments.find(e.getSymbol());
        return found == arguments.end() ? e : found->second;
    }
    if (e.getSize() == 0)
        return e;
    expression_t copy = e.clone();
    for (uint32_t i = 0; i < copy.getSize(); ++i)
        copy[i] = substitute(copy[i], arguments);
    return copy;
}

// `e` with each call of a sole-return function replaced by its return
// expression over the call's arguments; `e` itself never changes.
expression_t inlineCalls(expression_t e, int depth)
{
    if (e.empty() || e.getSize() == 0)
        return e;
    if (e.getKind() == Constants::FUNCALL && depth < INLINE_DEPTH) {
        const symbol_t function = e[0].getSymbol();
        const expression_t body = soleReturn(function);
        const frame_t parameters =
            function == symbol_t() ? frame_t() : function.getType().getParameters();
        // Child 0 of a call is the function itself, so a call with 2 arguments has size 3.
        if (!body.empty() && static_cast<uint32_t>(parameters.getSize()) + 1 == e.getSize()) {
            std::map<symbol_t, expression_t> arguments;
            bool plain = true;
            for (int32_t i = 0; i < parameters.getSize(); ++i) {
                const expression_t argument = e[static_cast<uint32_t>(i) + 1];
                // An argument may be inserted several times or not at all, so one with a side
                // effect rules out the replacement.
                plain = plain && changesNothing(argument);
                arguments[parameters[i]] = argument;
            }
            // The result is walked again, one level deeper, to reach calls in the body and in the
            // arguments. The depth limit also ends this for a function that calls itself.
            if (plain)
                return inlineCalls(substitute(body, arguments), depth + 1);
        }
    }
    expression_t copy = e.clone();
    for (uint32_t i = 0; i < copy.getSize(); ++i)
        copy[i] = inlineCalls(copy[i], depth);
    return copy;
}

bool callsAFunction(expression_t e)
{
    if (e.empty())
        return false;
    if (e.getKind() == Constants::FUNCALL)
        return true;
    for (uint32_t i = 0; i < e.getSize(); ++i)
        if (callsAFunction(e[i]))
            return true;
    return false;
}

} // namespace

std::pair<int, int> clockBoundRange(const std::map<symbol_t, expression_t>& valuation,
                                    expression_t bound)
{
    const RangeChecker checker(valuation);
    // Nothing bounds an unranged function result: every value a zone
    // accepts; values beyond fail when evaluated.
    std::pair<int, int> plain(-MAX_CLOCK_CONSTANT, MAX_CLOCK_CONSTANT);
    try {
        const range_t r = checker.getRange(bound);
        plain = {r.lower, r.upper};
    } catch (const UndefinedRangeException&) { }
    if (!callsAFunction(bound))
        return plain;
    // For f(3), where f returns n + 1 and its result type is int[0,100], the plain interval is
    // [0,100] and the narrowed one [4,4], which lies within it and is taken. A failure here costs
    // only the narrowing: both exceptions fall through to the plain interval.
    try {
        const range_t narrow = checker.getRange(inlineCalls(bound, 0));
        if (narrow.lower <= narrow.upper && plain.first <= narrow.lower &&
            narrow.upper <= plain.second && isClockConstant(narrow.lower) &&
            isClockConstant(narrow.upper))
            return {narrow.lower, narrow.upper};
    } catch (const UndefinedRangeException&) {
    } catch (const InterpreterException&) { }
    return plain;
}

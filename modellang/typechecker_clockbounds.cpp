// Clock bounds fixed before the network runs. A bound outside the range
// zones take can never be applied: its constraint would count as false on
// every state (and its reset would drop every successor), so a search would
// answer for another model than the one written. Such a model is refused.

#include "modellang/clockbounds.h"
#include "modellang/inlinestack.h"
#include "modellang/typechecker.h"

namespace ORKA {

using namespace Constants;

void TypeChecker::visitSystemBefore(TimedAutomataSystem*)
{
    inNetworkWalk = true;
}

void TypeChecker::visitSystemAfter(TimedAutomataSystem*)
{
    inNetworkWalk = false;
    parameterBounds.clear();
}

bool TypeChecker::clockBoundTerms(const expression_t& e, std::vector<BoundTerm>& terms)
{
    // The sides as the compiler normalises them into first - second op bound:
    // integer terms of the left side go into the bound negated, those of the
    // right side as they are; sums and differences of clock terms are taken
    // apart, anything else of clock type is a clock.
    InlineStack<BoundTerm> pending;
    const kind_t kind = e.getKind();
    if (kind == ASSIGN) {
        if (!isClock(e[0])) {
            return false;
        }
        pending.push({e[1], false});
    } else if (kind == LT || kind == LE || kind == GE || kind == GT || kind == EQ || kind == NEQ) {
        if (isInteger(e)) {
            return false;
        }
        pending.push({e[0], true});
        pending.push({e[1], false});
    } else {
        return false;
    }
    while (!pending.empty()) {
        const BoundTerm term = pending.top();
        pending.pop();
        const expression_t side = term.first;
        if (isInteger(side)) {
            terms.push_back(term);
        } else if (side.getKind() == PLUS) {
            pending.push({side[0], term.second});
            pending.push({side[1], term.second});
        } else if (side.getKind() == MINUS) {
            pending.push({side[0], term.second});
            pending.push({side[1], !term.second});
        }
    }
    return true;
}

int32_t TypeChecker::sumOfTerms(const Interpreter& interpreter, const std::vector<BoundTerm>& terms)
{
    uint32_t sum = 0; // wraps as the compiled code does
    for (const BoundTerm& term : terms) {
        const uint32_t value = static_cast<uint32_t>(interpreter.evaluate(term.first));
        sum = term.second ? sum - value : sum + value;
    }
    return static_cast<int32_t>(sum);
}

void TypeChecker::checkClockBound(const expression_t& e)
{
    if (!inNetworkWalk) {
        return;
    }
    std::vector<BoundTerm> terms;
    if (!clockBoundTerms(e, terms)) {
        return;
    }
    for (const BoundTerm& term : terms) {
        if (!isComputable(term.first) || term.first.dependsOn(persistentVariables.get())) {
            return; // known only when the network runs
        }
    }
    try {
        if (!isClockConstant(sumOfTerms(constants(), terms))) {
            handleError(e, "Clock bound out of range");
        }
    } catch (const InterpreterException&) {
        // A template parameter without its argument, or a bound that
        // cannot be evaluated at all (left to the evaluation).
        if (currentTemplateRecord != nullptr) {
            parameterBounds.push_back({currentTemplateRecord, getContext(), e, terms, false});
        }
    }
}

void TypeChecker::visitProcess(process_t& process)
{
    const std::string path = getContext();
    Interpreter interpreter(system->getConstantValuation());
    interpreter.addValuation(process.mapping);
    for (ParameterBound& bound : parameterBounds) {
        if (bound.templ != process.templ || bound.reported) {
            continue;
        }
        try {
            if (!isClockConstant(sumOfTerms(interpreter, bound.terms))) {
                setContext(bound.path);
                handleError(bound.at, "Clock bound out of range");
                bound.reported = true;
            }
        } catch (const InterpreterException&) {
            // Left to the evaluation, as above.
        }
    }
    setContext(path);
}

} // namespace ORKA

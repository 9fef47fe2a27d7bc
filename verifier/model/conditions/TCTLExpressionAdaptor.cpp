/*
 * Lets an expression stand as a condition: non-zero is true, and a failed evaluation either passes
 * to the caller or becomes a fixed answer through answerUnevaluable.
 */
#include "verifier/model/conditions/TCTLExpressionAdaptor.h"

#include "verifier/model/conditions/TCTLVisitor.h"
#include "verifier/model/exceptions.h"

#include <cassert>

TCTLExpressionAdaptor::TCTLExpressionAdaptor(const base::Pointer<Expression>& expression,
                                             Unevaluable when)
    : expression(expression), when(when)
{
    assert(expression);
}

void TCTLExpressionAdaptor::accept(TCTLVisitor& visitor)
{
    visitor.visitTCTLExpressionAdaptor(this);
}

base::Pointer<TCTLExpression> TCTLExpressionAdaptor::negate()
{
    // Swapping the fallback together with the operand keeps both conditions complementary on
    // failure: where countsFalse makes this one false, its negation answers true.
    return base::Pointer<TCTLExpression>(new TCTLExpressionAdaptor(
        base::Pointer<Expression>(new NotExpression(expression)), negated(when)));
}

bool TCTLExpressionAdaptor::evaluate(PublicState* state) const
{
    if (when == Unevaluable::raise)
        return expression->evaluate(state) != 0;
    try {
        return expression->evaluate(state) != 0;
    } catch (const CannotEvaluateExpression& failure) {
        return answerUnevaluable(when, failure);
    }
}

/*
 * Lets a plain expression stand as a TCTL condition, turning its integer result into a truth value
 * and its visits into visitTCTLExpressionAdaptor.
 */
#include "verifier/model/TCTLExpressionAdaptor.h"

#include "verifier/model/TCTLVisitor.h"

#include <cassert>

TCTLExpressionAdaptor::TCTLExpressionAdaptor(const base::Pointer<Expression>& expression)
    : expression(expression)
{
    assert(expression);
}

void TCTLExpressionAdaptor::accept(TCTLVisitor& visitor)
{
    visitor.visitTCTLExpressionAdaptor(this);
}

// Wraps without simplifying, so negating twice nests two NotExpressions.
base::Pointer<TCTLExpression> TCTLExpressionAdaptor::negate()
{
    return base::Pointer<TCTLExpression>(
        new TCTLExpressionAdaptor(base::Pointer<Expression>(new NotExpression(expression))));
}

bool TCTLExpressionAdaptor::evaluate(PublicState* state) const
{
    return expression->evaluate(state) != 0;
}

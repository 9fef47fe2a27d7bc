#pragma once
#include "verifier/model/code/Expression.h"
#include "verifier/model/conditions/TCTLExpression.h"
#include "verifier/model/conditions/Unevaluable.h"

// A clock-free condition: holds where the expression is non-zero. `when`
// says what it answers where the expression cannot be evaluated.
class TCTLExpressionAdaptor : public AbstractTCTLExpression
{
public:
    // The expression mentions no clock.
    explicit TCTLExpressionAdaptor(const base::Pointer<Expression>& expression,
                                   Unevaluable when = Unevaluable::raise);

    void accept(TCTLVisitor& visitor) override;
    bool atomic() const override { return true; }
    // Writes nothing.
    void print(std::ostream&) const override { }
    // An adaptor over a new NotExpression of the expression, answering
    // negated(whenUnevaluable()) where it cannot be evaluated.
    base::Pointer<TCTLExpression> negate() override;
    bool evaluate(PublicState* state) const override;
    bool isTrivial() const override { return true; }
    bool isConvex() const override { return true; }

    const base::Pointer<Expression>& getExpression() const { return expression; }
    Unevaluable whenUnevaluable() const { return when; }

private:
    base::Pointer<Expression> expression;
    Unevaluable when;
};

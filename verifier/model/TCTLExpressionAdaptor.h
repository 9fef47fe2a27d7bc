#pragma once
#include "verifier/model/Expression.h"
#include "verifier/model/TCTLExpression.h"

// A clock-free condition: holds where the expression is non-zero.
class TCTLExpressionAdaptor : public AbstractTCTLExpression
{
public:
    // The expression mentions no clock.
    explicit TCTLExpressionAdaptor(const base::Pointer<Expression>& expression);

    void accept(TCTLVisitor& visitor) override;
    bool atomic() const override { return true; }
    // Writes nothing.
    void print(std::ostream&) const override {}
    // An adaptor over a new NotExpression of the expression.
    base::Pointer<TCTLExpression> negate() override;
    bool evaluate(PublicState* state) const override;
    bool isTrivial() const override { return true; }
    bool isConvex() const override { return true; }

    const base::Pointer<Expression>& getExpression() const { return expression; }

private:
    base::Pointer<Expression> expression;
};

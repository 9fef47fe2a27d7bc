#pragma once
#include "verifier/model/conditions/TCTLExpression.h"

// Conjunction: the right operand is evaluated only where the left held.
class AndExpr : public AbstractTCTLExpression
{
public:
    // Both operands present.
    AndExpr(const base::Pointer<TCTLExpression>& left, const base::Pointer<TCTLExpression>& right);

    void accept(TCTLVisitor& visitor) override;
    bool atomic() const override { return false; }
    void print(std::ostream& out) const override;
    // An OrExpr of the negated operands.
    base::Pointer<TCTLExpression> negate() override;
    bool evaluate(PublicState* state) const override;
    // Left's list evaluation, then right's on the resulting list.
    void evaluateMulti(OwnedStateList& states) const override;
    bool isTrivial() const override;
    bool isConvex() const override;
    uint64_t normalFormSize() const override;
    // Cross product, the left operand's conjunction varying slowest.
    void appendNormalForm(NormalForm& normalForm) override;

    const base::Pointer<TCTLExpression>& getLeft() const { return left; }
    const base::Pointer<TCTLExpression>& getRight() const { return right; }

private:
    base::Pointer<TCTLExpression> left;
    base::Pointer<TCTLExpression> right;
};

// A new AndExpr of the two operands.
base::Pointer<TCTLExpression> conjunction(const base::Pointer<TCTLExpression>& left,
                                          const base::Pointer<TCTLExpression>& right);

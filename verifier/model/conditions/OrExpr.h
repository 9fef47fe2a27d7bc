#pragma once
#include "verifier/model/conditions/TCTLExpression.h"

// Disjunction: the right operand is evaluated only where the left failed.
// When the left holds, the zone stays as the left restricted it, so the
// result is exact only for a left side that never touches the zone.
class OrExpr : public AbstractTCTLExpression
{
public:
    OrExpr(const base::Pointer<TCTLExpression>& left, const base::Pointer<TCTLExpression>& right);

    void accept(TCTLVisitor& visitor) override;
    bool atomic() const override { return false; }
    // A missing operand prints as "(NULL)".
    void print(std::ostream& out) const override;
    // The conjunction of the negated operands.
    base::Pointer<TCTLExpression> negate() override;
    bool evaluate(PublicState* state) const override;
    // Left on the list, right on copies of it; a right piece included in a
    // left piece of the same trace-store index is dropped, a left piece
    // included in (or equal to) a right piece likewise, and the right pieces
    // left over are appended at the end. On an exception the copies are
    // released; the list keeps what the left operand left of it.
    void evaluateMulti(OwnedStateList& states) const override;
    bool isTrivial() const override;
    // Left trivial and right convex; not the mirrored case.
    bool isConvex() const override;
    uint64_t normalFormSize() const override;
    // Left's conjunctions, then right's.
    void appendNormalForm(NormalForm& normalForm) override;

    const base::Pointer<TCTLExpression>& getLeft() const { return left; }
    const base::Pointer<TCTLExpression>& getRight() const { return right; }

private:
    base::Pointer<TCTLExpression> left;
    base::Pointer<TCTLExpression> right;
};

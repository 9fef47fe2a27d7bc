/*
 * Combines two conditions so that both must hold, by running the right operand on whatever the
 * left one leaves. For a single state this is the zone the left side has restricted, for a list
 * the states that survived it. Negation and the normal form instead build new structures from the
 * results of the operands.
 */
#include "verifier/model/conditions/AndExpr.h"

#include "verifier/model/conditions/OrExpr.h"
#include "verifier/model/conditions/TCTLVisitor.h"
#include "verifier/model/state/OwnedStates.h"

#include <cassert>

AndExpr::AndExpr(const base::Pointer<TCTLExpression>& left,
                 const base::Pointer<TCTLExpression>& right)
    : left(left), right(right)
{
    assert(left && right);
}

void AndExpr::accept(TCTLVisitor& visitor)
{
    left->accept(visitor);
    right->accept(visitor);
    visitor.visitAndExpr(this);
}

void AndExpr::print(std::ostream& out) const
{
    out << "(";
    left->print(out);
    out << " and ";
    right->print(out);
    out << ")";
}

base::Pointer<TCTLExpression> AndExpr::negate()
{
    // De Morgan: not (a and b) becomes (not a) or (not b).
    return base::Pointer<TCTLExpression>(new OrExpr(left->negate(), right->negate()));
}

bool AndExpr::evaluate(PublicState* state) const
{
    // When the left side holds and the right side fails, the zone keeps the left side's
    // restriction, so a caller that needs the old zone must copy it first.
    return left->evaluate(state) && right->evaluate(state);
}

void AndExpr::evaluateMulti(OwnedStateList& states) const
{
    left->evaluateMulti(states);
    right->evaluateMulti(states);
}

bool AndExpr::isTrivial() const
{
    return left->isTrivial() && right->isTrivial();
}

bool AndExpr::isConvex() const
{
    // Two exact restrictions applied one after the other give exactly their intersection.
    return left->isConvex() && right->isConvex();
}

uint64_t AndExpr::normalFormSize() const
{
    return multiplyNormalFormSizes(left->normalFormSize(), right->normalFormSize());
}

void AndExpr::appendNormalForm(NormalForm& normalForm)
{
    // The operands fill fresh vectors because the caller's may already hold conjunctions, which
    // must not be crossed with these.
    NormalForm leftForm, rightForm;
    left->appendNormalForm(leftForm);
    right->appendNormalForm(rightForm);
    normalForm.reserve(normalForm.size() + leftForm.size() * rightForm.size());
    for (const auto& l : leftForm)
        for (const auto& r : rightForm) {
            // For (a or b) and (c or d), the forms {a},{b} and {c},{d} give {a,c}, {a,d}, {b,c},
            // {b,d}.
            std::vector<base::Pointer<TCTLExpression>> conjunct;
            conjunct.reserve(l.size() + r.size());
            conjunct.insert(conjunct.end(), l.begin(), l.end());
            conjunct.insert(conjunct.end(), r.begin(), r.end());
            normalForm.push_back(std::move(conjunct));
        }
}

base::Pointer<TCTLExpression> conjunction(const base::Pointer<TCTLExpression>& left,
                                          const base::Pointer<TCTLExpression>& right)
{
    return base::Pointer<TCTLExpression>(new AndExpr(left, right));
}

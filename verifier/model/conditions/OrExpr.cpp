/*
 * Combines two conditions of which one must hold. On a single state the left operand decides first
 * and the right one runs only if it fails. On a list both operands run, each on its own set of
 * states, and the two results are merged after dropping pieces that another piece covers. That is
 * how the list form keeps the parts of both sides where the single form keeps one.
 */
#include "verifier/model/conditions/OrExpr.h"

#include "verifier/model/conditions/AndExpr.h"
#include "verifier/model/conditions/TCTLVisitor.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/OwnedStates.h"

#include <cassert>

namespace {

void printOperand(std::ostream& out, const base::Pointer<TCTLExpression>& operand)
{
    if (operand)
        operand->print(out);
    else
        out << "(NULL)";
}

// Drops the pieces covered by a piece of the other list; only pieces with
// the same trace-store index are compared.
void dropCoveredPieces(OwnedStateList& lefts, OwnedStateList& rights)
{
    // Each right piece b is compared with the left pieces still present, and erase supplies the
    // next iterator on either list.
    for (auto b = rights.begin(); b != rights.end();) {
        bool covered = false;
        for (auto a = lefts.begin(); a != lefts.end();) {
            if ((*a)->traceIndex != (*b)->traceIndex) {
                ++a;
                continue;
            }
            const relation_t relation = (*a)->relation(*b);
            if (relation == DIFFERENT) {
                ++a;
            } else if (relation == SUPERSET) {
                // Left pieces erased earlier for this b lay inside b, and b lies inside this one,
                // so dropping b as well loses nothing.
                covered = true;
                break;
            } else {
                // What remains is a left piece inside b or equal to it. Of two equal pieces the
                // right one therefore survives.
                a = lefts.erase(a);
            }
        }
        if (covered) {
            b = rights.erase(b);
        } else {
            ++b;
        }
    }
}

} // namespace

OrExpr::OrExpr(const base::Pointer<TCTLExpression>& left,
               const base::Pointer<TCTLExpression>& right)
    : left(left), right(right)
{ }

void OrExpr::accept(TCTLVisitor& visitor)
{
    left->accept(visitor);
    right->accept(visitor);
    visitor.visitOrExpr(this);
}

void OrExpr::print(std::ostream& out) const
{
    out << "(";
    printOperand(out, left);
    out << " or ";
    printOperand(out, right);
    out << ")";
}

base::Pointer<TCTLExpression> OrExpr::negate()
{
    // De Morgan: not (a or b) becomes (not a) and (not b).
    return conjunction(left->negate(), right->negate());
}

bool OrExpr::evaluate(PublicState* state) const
{
    return left->evaluate(state) || right->evaluate(state);
}

void OrExpr::evaluateMulti(OwnedStateList& states) const
{
    // The copies must be made before the left operand runs, because it restricts and drops the
    // states of the list itself.
    OwnedStateList copies;
    for (GlobalState* state : states)
        copies.push(OwnedState(state->copy()));
    left->evaluateMulti(states);
    right->evaluateMulti(copies);
    if (!states.empty() && !copies.empty())
        dropCoveredPieces(states, copies);
    // Hands the remaining right pieces over to the caller's list, behind the left ones.
    states.splice(copies);
}

bool OrExpr::isTrivial() const
{
    return left->isTrivial() && right->isTrivial();
}

bool OrExpr::isConvex() const
{
    // A trivial left side leaves the zone alone: if it holds, the whole zone satisfies the
    // condition, otherwise the right side cuts out the exact part. With x < 3 on the left,
    // evaluation would stop at that part and miss what only the right side satisfies.
    return left->isTrivial() && right->isConvex();
}

uint64_t OrExpr::normalFormSize() const
{
    // The sizes add up here, whereas a conjunction multiplies them: two operands of 3 and 4
    // conjunctions give 7.
    return addNormalFormSizes(left->normalFormSize(), right->normalFormSize());
}

void OrExpr::appendNormalForm(NormalForm& normalForm)
{
    left->appendNormalForm(normalForm);
    right->appendNormalForm(normalForm);
}

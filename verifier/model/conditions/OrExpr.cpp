#include "verifier/model/conditions/OrExpr.h"

#include "verifier/model/conditions/AndExpr.h"
#include "verifier/model/conditions/TCTLVisitor.h"
#include "verifier/model/state/GlobalState.h"

#include <cassert>

namespace {

void printOperand(std::ostream& out, const base::Pointer<TCTLExpression>& operand)
{
    if (operand)
        operand->print(out);
    else
        out << "(NULL)";
}

void releaseAll(std::list<GlobalState*>& states)
{
    for (GlobalState* state : states)
        if (state)
            state->release();
    states.clear();
}

// Drops the pieces covered by a piece of the other list; only pieces with
// the same trace-store index are compared.
void dropCoveredPieces(std::list<GlobalState*>& lefts, std::list<GlobalState*>& rights)
{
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
                covered = true;
                break;
            } else {
                (*a)->release();
                a = lefts.erase(a);
            }
        }
        if (covered) {
            (*b)->release();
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
    return conjunction(left->negate(), right->negate());
}

bool OrExpr::evaluate(PublicState* state) const
{
    return left->evaluate(state) || right->evaluate(state);
}

void OrExpr::evaluateMulti(std::list<GlobalState*>& states) const
{
    std::list<GlobalState*> copies;
    try {
        for (GlobalState* state : states) {
            // The node first, so that no copy is ever held outside the list.
            copies.push_back(nullptr);
            copies.back() = state->copy();
        }
        left->evaluateMulti(states);
        right->evaluateMulti(copies);
    } catch (...) {
        // The copies are ours alone: give their blocks back to the pool.
        releaseAll(copies);
        throw;
    }
    if (!states.empty() && !copies.empty())
        dropCoveredPieces(states, copies);
    states.splice(states.end(), copies);
}

bool OrExpr::isTrivial() const
{
    return left->isTrivial() && right->isTrivial();
}

bool OrExpr::isConvex() const
{
    return left->isTrivial() && right->isConvex();
}

uint64_t OrExpr::normalFormSize() const
{
    return addNormalFormSizes(left->normalFormSize(), right->normalFormSize());
}

void OrExpr::appendNormalForm(NormalForm& normalForm)
{
    left->appendNormalForm(normalForm);
    right->appendNormalForm(normalForm);
}

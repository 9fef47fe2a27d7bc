/*
 * Rebuilds a condition from the top down, replacing the atoms that raise their failures by ones
 * that count as false. The tree passed in stays unchanged, so other holders of it keep the raising
 * behaviour.
 */
#include "verifier/model/conditions/FailingAtoms.h"

#include <cassert>

#include "verifier/model/conditions/AndExpr.h"
#include "verifier/model/conditions/ClockExpr.h"
#include "verifier/model/conditions/OrExpr.h"
#include "verifier/model/conditions/TCTLExpressionAdaptor.h"

base::Pointer<TCTLExpression> withFailingAtomsFalse(const base::Pointer<TCTLExpression>& condition)
{
    assert(condition);
    TCTLExpression* node = condition.get();
    if (auto* both = dynamic_cast<AndExpr*>(node))
        return conjunction(withFailingAtomsFalse(both->getLeft()),
                           withFailingAtomsFalse(both->getRight()));
    if (auto* either = dynamic_cast<OrExpr*>(node))
        return new OrExpr(withFailingAtomsFalse(either->getLeft()),
                          withFailingAtomsFalse(either->getRight()));
    if (auto* clocks = dynamic_cast<ClockExpr*>(node)) {
        // Only the raising mode is replaced. An atom that already has an answer for failure, true
        // or false, falls through and is shared.
        if (clocks->whenUnevaluable() == Unevaluable::raise)
            return new ClockExpr(clocks->getConstraints(), Unevaluable::countsFalse);
    } else if (auto* adaptor = dynamic_cast<TCTLExpressionAdaptor*>(node)) {
        if (adaptor->whenUnevaluable() == Unevaluable::raise)
            return new TCTLExpressionAdaptor(adaptor->getExpression(), Unevaluable::countsFalse);
    }
    // Reached by every node that needs no replacement, including kinds not tested above.
    return condition;
}

/*
 * Evaluates the deadlock atom and its negation on symbolic states. A DeadlockHelper computes the
 * deadlocked part of a zone as a diagram; one atom keeps that part, the other what is left of the
 * zone. evaluate only asks whether its part is non-empty, while evaluateMulti replaces the states
 * in the list by the pieces of that part.
 */
#include "verifier/check/DeadlockAtoms.h"

#include <cassert>

#include "cdd/cddop.h"
#include "verifier/check/checkedDiagram.h"
#include "verifier/check/diagramPieces.h"
#include "verifier/model/conditions/DeadlockAtomHook.h"
#include "verifier/model/state/PublicState.h"
#include "verifier/model/conditions/TCTLVisitor.h"
#include "verifier/pipeline/keys.h"

DeadlockAtom::DeadlockAtom(DeadlockHelper* helper) : helper(helper)
{
    assert(helper != nullptr);
}

// Pieces go in before the current element, so the loop does not split them again. A state whose
// part is empty simply drops out of the list.
template <class Part>
void DeadlockAtom::splitInto(std::list<GlobalState*>& states, Part part) const
{
    for (auto it = states.begin(); it != states.end();) {
        GlobalState* state = *it;
        forEachDiagramPiece(state, part(state),
                            [&](GlobalState* piece) { states.insert(it, piece); });
        state->release();
        it = states.erase(it);
    }
}

// Zone minus deadlocked part: with x in [0, 10] and a deadlock for x > 7, x in [0, 7] is left.
cdd liveRest(const GlobalState* state, const cdd& deadlocked)
{
    cdd zone = checkedDiagram(state->getZone()->asCDD());
    cdd live = checkedDiagram(cdd_apply(zone, cdd_neg(deadlocked), cddop_and));
    // Without the reduction an empty set could stay a diagram other than cddfalse, and the handle
    // comparison in evaluate would take it for non-empty.
    return cdd(checkedDiagram(cdd_reduce(live)));
}

CDDDeadlockExpr::CDDDeadlockExpr(const base::Pointer<System>& system)
    : DeadlockAtom(new DeadlockHelper)
{
    // The system has to be sent first, since prepare asserts that it is set.
    pipeline::SYSTEM_KEY.send(helper, system.get());
    helper->prepare();
}

CDDDeadlockExpr::CDDDeadlockExpr(DeadlockHelper* helper) : DeadlockAtom(helper) { }

void CDDDeadlockExpr::accept(TCTLVisitor& visitor)
{
    visitor.visitCDDDeadlockExpr(this);
}

void CDDDeadlockExpr::print(std::ostream&) const { }

base::Pointer<TCTLExpression> CDDDeadlockExpr::negate()
{
    // The negation shares this helper, already prepared, instead of building a second pipeline.
    return new NotDeadlockExpr(helper.get());
}

bool CDDDeadlockExpr::evaluate(PublicState* state) const
{
    cdd deadlocked = helper->getDeadlock(state->getGlobalState());
    return deadlocked.handle() != cddfalse;
}

void CDDDeadlockExpr::evaluateMulti(std::list<GlobalState*>& states) const
{
    splitInto(states, [this](GlobalState* s) { return helper->getDeadlock(s); });
}

NotDeadlockExpr::NotDeadlockExpr(DeadlockHelper* helper) : DeadlockAtom(helper) { }

void NotDeadlockExpr::accept(TCTLVisitor& visitor)
{
    visitor.visitNotDeadlockExpr(this);
}

void NotDeadlockExpr::print(std::ostream& out) const
{
    out << "not deadlock";
}

base::Pointer<TCTLExpression> NotDeadlockExpr::negate()
{
    return new CDDDeadlockExpr(helper.get());
}

// Not the opposite of CDDDeadlockExpr::evaluate: each asks for some valuation, so both hold when
// only part of the zone is deadlocked.
bool NotDeadlockExpr::evaluate(PublicState* state) const
{
    GlobalState* s = state->getGlobalState();
    cdd deadlocked = helper->getDeadlock(s);
    if (deadlocked.handle() == cddfalse)
        return true;
    return liveRest(s, deadlocked).handle() != cddfalse;
}

void NotDeadlockExpr::evaluateMulti(std::list<GlobalState*>& states) const
{
    splitInto(states, [this](GlobalState* s) { return liveRest(s, helper->getDeadlock(s)); });
}

void installDeadlockAtoms()
{
    setDeadlockAtomFactory([](const base::Pointer<System>& system) {
        return base::Pointer<TCTLExpression>(new CDDDeadlockExpr(system));
    });
}

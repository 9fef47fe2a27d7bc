#include "verifier/check/deadlock/DeadlockAtoms.h"

#include <cassert>

#include "cdd/cddop.h"
#include "verifier/check/deadlock/checkedDiagram.h"
#include "verifier/check/deadlock/diagramPieces.h"
#include "verifier/model/conditions/DeadlockAtomHook.h"
#include "verifier/model/conditions/TCTLVisitor.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/state/PublicState.h"
#include "verifier/pipeline/keys.h"

DeadlockAtom::DeadlockAtom(DeadlockHelper* helper, Unevaluable when) : helper(helper), when(when)
{
    assert(helper != nullptr);
}

template <class Part>
void DeadlockAtom::splitInto(std::list<GlobalState*>& states, Part part) const
{
    for (auto it = states.begin(); it != states.end();) {
        GlobalState* state = *it;
        cdd pieces(cddfalse);
        try {
            pieces = part(state);
        } catch (const CannotEvaluateExpression& failure) {
            if (when == Unevaluable::raise)
                throw;
            if (answerUnevaluable(when, failure)) {
                ++it;
                continue;
            }
        }
        forEachDiagramPiece(state, pieces, [&](GlobalState* piece) { states.insert(it, piece); });
        state->release();
        it = states.erase(it);
    }
}

template <class Answer>
bool DeadlockAtom::decide(Answer answer) const
{
    if (when == Unevaluable::raise)
        return answer();
    try {
        return answer();
    } catch (const CannotEvaluateExpression& failure) {
        return answerUnevaluable(when, failure);
    }
}

cdd liveRest(const GlobalState* state, const cdd& deadlocked)
{
    cdd zone = checkedDiagram(state->getZone()->asCDD());
    cdd live = checkedDiagram(cdd_apply(zone, cdd_neg(deadlocked), cddop_and));
    return cdd(checkedDiagram(cdd_reduce(live)));
}

CDDDeadlockExpr::CDDDeadlockExpr(const base::Pointer<System>& system, Unevaluable when)
    : DeadlockAtom(new DeadlockHelper, when)
{
    pipeline::SYSTEM_KEY.send(helper, system.get());
    helper->prepare();
}

CDDDeadlockExpr::CDDDeadlockExpr(DeadlockHelper* helper, Unevaluable when)
    : DeadlockAtom(helper, when)
{ }

void CDDDeadlockExpr::accept(TCTLVisitor& visitor)
{
    visitor.visitCDDDeadlockExpr(this);
}

void CDDDeadlockExpr::print(std::ostream&) const { }

base::Pointer<TCTLExpression> CDDDeadlockExpr::negate()
{
    return new NotDeadlockExpr(helper.get(), negated(when));
}

bool CDDDeadlockExpr::evaluate(PublicState* state) const
{
    return decide([&] {
        cdd deadlocked = helper->getDeadlock(state->getGlobalState());
        return deadlocked.handle() != cddfalse;
    });
}

void CDDDeadlockExpr::evaluateMulti(std::list<GlobalState*>& states) const
{
    splitInto(states, [this](GlobalState* s) { return helper->getDeadlock(s); });
}

NotDeadlockExpr::NotDeadlockExpr(DeadlockHelper* helper, Unevaluable when)
    : DeadlockAtom(helper, when)
{ }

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
    return new CDDDeadlockExpr(helper.get(), negated(when));
}

bool NotDeadlockExpr::evaluate(PublicState* state) const
{
    return decide([&] {
        GlobalState* s = state->getGlobalState();
        cdd deadlocked = helper->getDeadlock(s);
        if (deadlocked.handle() == cddfalse)
            return true;
        return liveRest(s, deadlocked).handle() != cddfalse;
    });
}

void NotDeadlockExpr::evaluateMulti(std::list<GlobalState*>& states) const
{
    splitInto(states, [this](GlobalState* s) { return liveRest(s, helper->getDeadlock(s)); });
}

void installDeadlockAtoms()
{
    setDeadlockAtomFactory([](const base::Pointer<System>& system, Unevaluable when) {
        return base::Pointer<TCTLExpression>(new CDDDeadlockExpr(system, when));
    });
}

/*
 * Answers the deadlock atoms of a condition, either for a whole zone or by splitting states into
 * pieces. Both atoms delegate to a shared DeadlockHelper: evaluate compares the extent of the
 * deadlocked part, while evaluateMulti runs splitInto over deadlockPieces, which takes the zones
 * from the helper directly or from a reduced diagram. The Unevaluable mode settles the states on
 * which the helper gives up. The condition compiler reaches this code through the factory that
 * installDeadlockAtoms registers.
 */
#include "verifier/check/deadlock/DeadlockAtoms.h"

#include <cassert>
#include <cstring>
#include <utility>

#include "cdd/cddop.h"
#include "verifier/check/deadlock/checkedDiagram.h"
#include "verifier/check/deadlock/deadlockWorkBound.h"
#include "verifier/check/deadlock/diagramPieces.h"
#include "verifier/model/compiler/DeadlockAtomHook.h"
#include "verifier/model/conditions/TCTLVisitor.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/state/OwnedStates.h"
#include "verifier/model/state/PublicState.h"
#include "verifier/pipeline/keys.h"

DeadlockAtom::DeadlockAtom(DeadlockHelper* helper, Unevaluable when) : helper(helper), when(when)
{
    assert(helper != nullptr);
}

template <class Pieces>
void DeadlockAtom::splitInto(OwnedStateList& states, Pieces pieces) const
{
    // Pieces go in before the iterator, so the loop does not visit them again: from the list A, B,
    // where A yields A1 and A2, it makes A1, A2, B and goes on with B.
    for (auto it = states.begin(); it != states.end();) {
        GlobalState* state = *it;
        try {
            pieces(state, [&](OwnedState piece) { states.insert(it, std::move(piece)); });
        } catch (const CannotEvaluateExpression& failure) {
            if (when == Unevaluable::raise)
                throw;
            // A true answer keeps the state and steps past it; a false one falls through to the
            // erase, as if the state had no pieces.
            if (answerUnevaluable(when, failure)) {
                ++it;
                continue;
            }
        }
        it = states.erase(it);
    }
}

namespace {

// The pieces of the deadlocked part (live: of the rest) of the state: from
// the reduced diagram, or under the first pass's bound straight from the
// zones the cuts leave (its pieces are seen by nobody but the pass).
template <class Take>
void deadlockPieces(DeadlockHelper& helper, GlobalState* state, bool live, Take take)
{
    if (BoundedDeadlockWork::active()) {
        const size_t cells =
            size_t(state->getZone()->getDimension()) * state->getZone()->getDimension();
        helper.forEachPiece(state, live, [&](const int32_t* zone) {
            // Only the discrete part is copied, since the whole matrix is overwritten next: for
            // dimension 3 that is 9 entries of 4 bytes.
            OwnedState piece(state->discreteCopy());
            std::memcpy(piece->getZone()->getMatrix(), zone, cells * sizeof(int32_t));
            take(std::move(piece));
        });
        return;
    }
    const cdd deadlocked = helper.getDeadlock(state);
    forEachDiagramPiece(state, live ? liveRest(state, deadlocked) : deadlocked, take);
}

} // namespace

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
    // The complement also covers valuations outside the state's zone, so it has to be intersected
    // with the zone. Each operation is checked before its result is used in the next one, because
    // a failure shows only in that result.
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
    // The mode is negated along with the atom, so a state that cannot be evaluated gets opposite
    // answers from the two: where this atom counts it as true, the negation counts it as false.
    return new NotDeadlockExpr(helper.get(), negated(when));
}

bool CDDDeadlockExpr::evaluate(PublicState* state) const
{
    return decide([&] {
        return helper->deadlockExtent(state->getGlobalState()) != DeadlockHelper::Extent::none;
    });
}

void CDDDeadlockExpr::evaluateMulti(OwnedStateList& states) const
{
    splitInto(states,
              [this](GlobalState* s, auto take) { deadlockPieces(*helper, s, false, take); });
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
        // This is not the opposite of CDDDeadlockExpr::evaluate: a zone that is deadlocked only in
        // part satisfies both atoms.
        return helper->deadlockExtent(state->getGlobalState()) != DeadlockHelper::Extent::whole;
    });
}

void NotDeadlockExpr::evaluateMulti(OwnedStateList& states) const
{
    splitInto(states,
              [this](GlobalState* s, auto take) { deadlockPieces(*helper, s, true, take); });
}

void installDeadlockAtoms()
{
    // Each call of the factory makes an atom with its own new helper; sharing starts with the
    // negations made from that atom.
    setDeadlockAtomFactory([](const base::Pointer<System>& system, Unevaluable when) {
        return base::Pointer<TCTLExpression>(new CDDDeadlockExpr(system, when));
    });
}

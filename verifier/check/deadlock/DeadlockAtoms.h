#pragma once
#include <list>
#include <ostream>

#include "base/Pointer.h"
#include "verifier/check/deadlock/DeadlockHelper.h"
#include "verifier/model/conditions/TCTLExpression.h"
#include "verifier/model/conditions/Unevaluable.h"

// The atoms deadlock and not deadlock. Unlike clock conditions they never
// tighten a zone: evaluate decides for the zone as a whole whether some
// valuation satisfies the atom, evaluateMulti splits a state into its
// pieces. An atom and every negation made from it share one DeadlockHelper.
// Where the helper cannot evaluate a state (CannotEvaluateExpression) the
// atom answers its Unevaluable mode for the whole state; a negation made
// from it answers the negated mode.
class DeadlockAtom : public AbstractTCTLExpression
{
public:
    bool atomic() const override = 0;
    bool isTrivial() const override { return false; }
    bool isConvex() const override { return false; }
    // The atom itself: negations are already pushed down to it.
    virtual base::Pointer<TCTLExpression> pushNegation() { return this; }
    const base::Pointer<DeadlockHelper>& getHelper() const { return helper; }
    Unevaluable whenUnevaluable() const { return when; }

protected:
    DeadlockAtom(DeadlockHelper* helper, Unevaluable when);
    // pieces(state, take) on each state of the list, in place: take puts
    // each piece (within the state's zone; of the reduced diagram in
    // extraction order) before the state, which is then released; a state
    // without pieces disappears. Where pieces fails to evaluate (before
    // its first take), a mode other than raise keeps the state
    // whole (counts true) or drops it (counts false). When an exception
    // leaves it (raise mode, a diagram the package cannot build:
    // RuntimeError), every state still in the list is a valid state of the
    // caller's, some of them already replaced by their pieces.
    template <class Pieces>
    void splitInto(OwnedStateList& states, Pieces pieces) const;
    // answer() on the state, or the mode's answer where it fails to
    // evaluate.
    template <class Answer>
    bool decide(Answer answer) const;

    base::Pointer<DeadlockHelper> helper;
    Unevaluable when;
};

class CDDDeadlockExpr : public DeadlockAtom
{
public:
    // A new helper over the system, given SYSTEM and prepared.
    explicit CDDDeadlockExpr(const base::Pointer<System>& system,
                             Unevaluable when = Unevaluable::raise);
    explicit CDDDeadlockExpr(DeadlockHelper* helper, Unevaluable when = Unevaluable::raise);

    void accept(TCTLVisitor& visitor) override;
    bool atomic() const override { return true; }
    // Writes nothing.
    void print(std::ostream& out) const override;
    // A NotDeadlockExpr over the same helper, of the negated mode.
    base::Pointer<TCTLExpression> negate() override;
    // Some valuation of the zone is deadlocked; the zone is not changed.
    bool evaluate(PublicState* state) const override;
    // Each state becomes its deadlocked pieces.
    void evaluateMulti(OwnedStateList& states) const override;
};

class NotDeadlockExpr : public DeadlockAtom
{
public:
    explicit NotDeadlockExpr(DeadlockHelper* helper, Unevaluable when = Unevaluable::raise);

    void accept(TCTLVisitor& visitor) override;
    bool atomic() const override { return false; }
    // Writes "not deadlock".
    void print(std::ostream& out) const override;
    // A CDDDeadlockExpr over the same helper, of the negated mode.
    base::Pointer<TCTLExpression> negate() override;
    // Some valuation of the zone is not deadlocked; the zone is not
    // changed.
    bool evaluate(PublicState* state) const override;
    // Each state becomes its pieces that are not deadlocked.
    void evaluateMulti(OwnedStateList& states) const override;
};

// The valuations of the state's zone outside `deadlocked` (its deadlocked
// part, as DeadlockHelper::getDeadlock gives it), as a reduced diagram.
cdd liveRest(const GlobalState* state, const cdd& deadlocked);

// Lets the condition compiler make CDDDeadlockExpr (of the mode it asks
// for) for the keyword deadlock. Model activation installs it.
void installDeadlockAtoms();

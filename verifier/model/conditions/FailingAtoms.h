#pragma once
#include "base/Pointer.h"
#include "verifier/model/conditions/TCTLExpression.h"

// The rule for the conditions of a property: an atom that cannot be
// evaluated on a state counts as false in that state, whatever kind of
// search asks. Negations taken later (A[] and A<> search for the negated
// property, leads-to for the negated right side, the liveness search's
// deadlock test for the negated condition) then count the negated atom as
// true there, so that a condition and its negation stay complements.
//
// The same condition with every clock constraint and clock-free atom that
// raises its failures (the compiled form) made anew to count as false;
// conjunctions and disjunctions are rebuilt over them, every other atom
// (the deadlock atoms, which never fail so) is shared as it is.
base::Pointer<TCTLExpression> withFailingAtomsFalse(const base::Pointer<TCTLExpression>& condition);

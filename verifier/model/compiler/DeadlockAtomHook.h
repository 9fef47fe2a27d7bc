#pragma once
#include <functional>

#include "base/Pointer.h"
#include "verifier/model/conditions/TCTLExpression.h"
#include "verifier/model/conditions/Unevaluable.h"
#include "verifier/model/network/System.h"

// Makes the condition that holds on the deadlocked part of a state of the
// system, answering the given Unevaluable where it cannot be evaluated. The
// property checker installs it; the condition compiler calls it for the
// deadlock predicate, so that compiled conditions never depend on the
// checker's code directly.
using DeadlockAtomFactory =
    std::function<base::Pointer<TCTLExpression>(const base::Pointer<System>&, Unevaluable)>;

// Installs `factory` (an empty one removes it).
void setDeadlockAtomFactory(DeadlockAtomFactory factory);
// The installed factory; empty when none is.
const DeadlockAtomFactory& getDeadlockAtomFactory();
// Removes the installed factory.
void resetDeadlockAtomFactory();

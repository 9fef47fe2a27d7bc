#pragma once
#include <functional>

#include "base/Pointer.h"
#include "verifier/model/network/System.h"
#include "verifier/model/conditions/TCTLExpression.h"

// Makes the condition that holds on the deadlocked part of a state of the
// system. The property checker installs it; the condition compiler calls it
// for the deadlock predicate, so that compiled conditions never depend on
// the checker's code directly.
using DeadlockAtomFactory =
    std::function<base::Pointer<TCTLExpression>(const base::Pointer<System>&)>;

// Installs `factory` (an empty one removes it).
void setDeadlockAtomFactory(DeadlockAtomFactory factory);
// The installed factory; empty when none is.
const DeadlockAtomFactory& getDeadlockAtomFactory();
// Removes the installed factory.
void resetDeadlockAtomFactory();

/*
 * Gives jobs a shared way to fill a caller's state block with the initial state computed by that
 * block's system.
 */
#include "verifier/check/AbstractJob.h"

#include <cassert>

#include "verifier/model/network/System.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/OwnedState.h"

void AbstractJob::fillWithInitialState(GlobalState* state)
{
    assert(state != nullptr && state->getSystem() != nullptr);
    OwnedState initial(state->getSystem()->calcInitial());
    *state = *initial.get();
}

/*
 * Ends a chain by releasing each state it is given, always answering true.
 */
#include "verifier/search/DeallocationSink.h"

#include "verifier/model/GlobalState.h"

#include <cassert>

bool DeallocationSink::tryPut(GlobalState* state)
{
    assert(state != nullptr);
    state->release();
    return true;
}

pipeline::Connectable* createDeallocationSink()
{
    return new DeallocationSink();
}

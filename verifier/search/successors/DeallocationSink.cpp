#include "verifier/search/successors/DeallocationSink.h"

#include "verifier/model/state/GlobalState.h"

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

/*
 * Ends a chain: the incoming handle is moved into a local, whose destructor gives the state back.
 */
#include "verifier/search/successors/DeallocationSink.h"

#include "verifier/model/state/GlobalState.h"

#include <cassert>
#include <utility>

bool DeallocationSink::tryPut(OwnedState&& state)
{
    assert(state);
    const OwnedState dropped(std::move(state));
    return true;
}

pipeline::Connectable* createDeallocationSink()
{
    return new DeallocationSink();
}

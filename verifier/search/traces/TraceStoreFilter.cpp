/*
 * Gives a successor its trace entry before the sink sees it, so that later stages find the new
 * index in the state, and withdraws the entry when the sink refuses.
 */
#include "verifier/search/traces/TraceStoreFilter.h"

#include "verifier/model/exceptions.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/pipeline/keys.h"

#include <cassert>

void TraceStoreFilter::setProperty(const int* key, const void* value)
{
    if (key == pipeline::TRACESTORE_KEY)
        store = pipeline::TRACESTORE_KEY.read(value);
}

bool TraceStoreFilter::tryPut(Transition* successor)
{
    assert(store && sink != nullptr);
    // Holds the state while put may throw on a full store; release then returns it to the item.
    OwnedState state(successor->state);
    // The state's index still names its predecessor here and is overwritten only after this entry
    // is made.
    const int entry = store->put(successor->edges, state->traceIndex);
    state->traceIndex = entry;
    successor->state = state.release();
    const bool accepted = sink->tryPut(successor);
    if (!accepted) {
        // A put kept downstream would make pop take the wrong entry.
        if (store->getSize() != entry + 1)
            throw Bug("Trace store entry %d is no longer the last one", entry);
        store->pop();
    }
    return accepted;
}

pipeline::Connectable* createTraceStoreFilter()
{
    return new TraceStoreFilter;
}

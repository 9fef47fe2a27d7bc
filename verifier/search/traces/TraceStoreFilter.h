// Records every successor that passes in the trace store.
#pragma once
#include "base/Pointer.h"
#include "verifier/pipeline/AbstractFilter.h"
#include "verifier/search/traces/TraceStore.h"
#include "verifier/search/transitions/Transition.h"

class TraceStoreFilter : public pipeline::AbstractFilter<Transition, Transition>
{
public:
    // TRACESTORE: a TraceStore* to reference (null empties the field);
    // other keys are ignored.
    void setProperty(const int* key, const void* value) override;
    // A store and a sink are set. Puts (edges, traceIndex of the state) into
    // the store, gives the state the new entry's index and offers the item
    // downstream; a refusal takes the entry back. Answers the sink's answer.
    // Throws Bug when the entry to take back is no longer the last one.
    bool tryPut(Transition* successor) override;

    const base::Pointer<TraceStore>& getStore() const { return store; }

private:
    base::Pointer<TraceStore> store;
};

// A new TraceStoreFilter without store and sink, owned by the caller.
pipeline::Connectable* createTraceStoreFilter();

// The end of a chain whose states are not wanted.
#pragma once
#include "verifier/model/state/OwnedState.h"
#include "verifier/pipeline/Sink.h"

class GlobalState;

// Gives every state it is given back to its pool and answers true.
class DeallocationSink : public pipeline::Sink<GlobalState>
{
public:
    bool tryPut(OwnedState&& state) override;
};

// A new DeallocationSink, owned by the caller.
pipeline::Connectable* createDeallocationSink();

// The end of a chain whose states are not wanted.
#pragma once
#include "verifier/pipeline/Sink.h"

class GlobalState;

// Releases every state it is given and answers true.
class DeallocationSink : public pipeline::Sink<GlobalState>
{
public:
    bool tryPut(GlobalState* state) override;
};

// A new DeallocationSink, owned by the caller.
pipeline::Connectable* createDeallocationSink();

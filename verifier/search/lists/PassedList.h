// The store of explored states without a waiting part.
#pragma once
#include "verifier/model/state/GlobalState.h"
#include "verifier/pipeline/Sink.h"

// The liveness and leads-to checks remember the states their depth-first
// search has finished in one. tryPut borrows the state: the caller keeps
// it.
class PassedList : public pipeline::Sink<GlobalState&>
{
public:
    // Stores s and answers whether it was new. Only over a convex-hull set
    // is the zone of s changed (widened to the hull).
    bool tryPut(GlobalState& state) override = 0;
    // Forgets the stored states.
    virtual void clear() = 0;
    // Whether s is known already; stores nothing.
    virtual bool lookup(GlobalState* s) const = 0;
    // Bytes of memory the list holds, 0 where it does not count them.
    virtual size_t getBytesHeld() const { return 0; }
};

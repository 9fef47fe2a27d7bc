// The combined passed and waiting list of the forward search.
#pragma once
#include "base/Object.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/pipeline/Buffer.h"
#include "verifier/pipeline/Source.h"

// The handle of a stored state that a list hands out. Released exactly
// once per tryGet, before the next tryGet.
class GlobalStateReference : public base::Object
{
public:
    // Writes the state (locations, values, zone, traceIndex, saveFlag)
    // into the block s.
    virtual void writeTo(GlobalState* s) const = 0;
    // Gives the reference back; with remove the state also leaves the
    // passed part.
    virtual void release(bool remove) = 0;
};

// A new state is stored (passed part) and, when it is new, waits to be
// explored (waiting part); a state a stored one covers is dropped. tryPut
// borrows the state: the caller keeps it.
class PassedWaitingList : public pipeline::Buffer<GlobalState&, GlobalStateReference*>
{
public:
    // True when the state was new and now waits. Only over a convex-hull
    // set is the zone of s changed (widened to the hull).
    bool tryPut(GlobalState& state) override = 0;
    // The number of waiting entries (progress reports).
    int getSize() const override = 0;
    // A new source over every stored state, owned by the caller, or null
    // where the list cannot enumerate.
    virtual pipeline::Source<GlobalStateReference*>* enumerate() const = 0;
    // Stores s as passed without queuing it; answers whether it was new.
    virtual bool lookup(GlobalState* s) = 0;
    // Empties the waiting part and clears the passed part (permanent
    // states stay).
    virtual void clear() = 0;
    // The number of stored states, 0 where the list does not count them.
    virtual int getNumberOfStates() const { return 0; }
    // Bytes of memory the list holds (states, waiting entries, bits), 0
    // where it does not count them.
    virtual size_t getBytesHeld() const { return 0; }
};

#pragma once
#include <vector>

#include "verifier/pipeline/Buffer.h"
#include "verifier/search/transitions/Transition.h"

// The transitions a depth-first liveness search has still to take: the
// newest is taken first. The states are borrowed from the nodes of the
// depth-first stack; only the edge arrays are kept (interned, since the
// enumerating filter's arrays live only during its call).
class WaitingStack : public pipeline::Buffer<Transition, Transition>
{
public:
    // Ignores the enumeration's end marker (empty array); otherwise keeps
    // (state, interned edges) on top. Always true.
    bool tryPut(Transition* item) override;
    // The top pair, removed; false when there is none.
    bool tryGet(Transition* item) override;
    int getSize() const override { return static_cast<int>(transitions.size()); }
    // Drops every pair; the states are not touched.
    void clear() { transitions.clear(); }
    // The transitions' storage, kept when emptied.
    size_t getBytesHeld() const { return transitions.capacity() * sizeof(Transition); }

private:
    // Only the back is used; a vector keeps its storage when emptied.
    std::vector<Transition> transitions;
};

// A new WaitingStack, owned by the caller.
pipeline::Connectable* createWaitingStack();

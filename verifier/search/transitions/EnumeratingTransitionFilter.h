// The transition filter of the liveness search.
#pragma once
#include "base/Pointer.h"
#include "verifier/model/network/System.h"
#include "verifier/pipeline/AbstractFilter.h"
#include "verifier/search/transitions/Transition.h"
#include "verifier/search/transitions/TransitionEnumerator.h"

// Hands every transition of a state on as (state, edges) with the same
// state each time and edges valid only during that put, then the end
// marker (state, empty array). Borrows the state: never copies, changes
// or releases it, and neither do the receivers, which see the caller's
// state (the liveness search's waiting stack points at it while the
// stack holds it). No pruning. Key: SYSTEM only.
class EnumeratingTransitionFilter : public pipeline::AbstractFilter<GlobalState&, Transition>,
                                    private TransitionEnumerator::Receiver
{
public:
    // SYSTEM must be set before.
    void prepare() override;
    void setProperty(const int* key, const void* value) override;
    // The sink's answer to the end marker; its other answers are ignored.
    bool tryPut(GlobalState& state) override;

private:
    void found(GlobalState* state, const Edge** edges) override;

    base::Pointer<System> system;
    TransitionEnumerator enumerator;
};

// A new EnumeratingTransitionFilter, owned by the caller.
pipeline::Connectable* createEnumeratingTransitionFilter();

// Regenerates the states a previous search did not store, when its kept
// list is searched again.
#pragma once
#include "base/Pointer.h"
#include "verifier/model/network/System.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/pipeline/CompoundFilter.h"
#include "verifier/search/lists/PassedWaitingList.h"
#include "verifier/search/transitions/Transition.h"

#include <string>
#include <unordered_set>

class GlobalState;

// Each stored state (through its reference) goes to the sink; under a
// reduction level (spaceOpt not REDUCTION_NONE) its unsaved successors are
// regenerated first through a private transition, successor,
// [trace-store], delay and saveFlag chain and go to the sink as well, their
// own unsaved successors in turn. Only successors for which noSave holds
// are regenerated, and unless spaceOpt is REDUCTION_ANY only from states
// with a committed process.
// An unsaved state already regenerated since the last prepare is dropped,
// so diamond-shaped interleavings are expanded once. Nesting deeper than
// MAX_DEPTH, or deeper than the thread's stack holds, throws RuntimeError.
// Keys: every key reaches the parts first; then SYSTEM (counted) and
// TRACESTORE (tracing when not null).
class ExpansionFilter : public pipeline::CompoundFilter<GlobalStateReference, GlobalState>
{
public:
    static constexpr int MAX_DEPTH = 100000;

    ExpansionFilter();

    void setProperty(const int* key, const void* value) override;
    // Prepares the parts, wires the chain, forgets the states regenerated
    // so far.
    void prepare() override;
    // SYSTEM set and prepared, sink set. Releases the reference; answers
    // the sink's answer for the stored state.
    bool tryPut(GlobalStateReference* reference) override;

private:
    bool expand(Transition* transition);
    bool reinsert(OwnedState&& state);

    base::Pointer<System> system;
    bool tracing = false;

    pipeline::Filter<GlobalState, Transition>* transitions;
    pipeline::Filter<Transition, Transition>* successors;
    pipeline::Filter<Transition, Transition>* delay;
    pipeline::Sink<Transition>* expandEntry;
    pipeline::Sink<GlobalState>* reinsertEntry;
    pipeline::Filter<Transition, GlobalState>* toState;
    pipeline::Filter<Transition, Transition>* traceStore;

    // Payload words of the unsaved states regenerated in this pass.
    std::unordered_set<std::string> regenerated;
    std::string scratchKey;
    int depth = 0;
};

// A new ExpansionFilter, owned by the caller.
ExpansionFilter* createExpansionFilter();

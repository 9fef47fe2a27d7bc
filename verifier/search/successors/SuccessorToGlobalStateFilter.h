// Drops the edge array of a successor and marks whether it is stored.
#pragma once
#include "base/Pointer.h"
#include "verifier/model/network/System.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/pipeline/AbstractFilter.h"
#include "verifier/search/transitions/Transition.h"

class GlobalState;

// Sets the state's saveFlag from the reduction level spaceOpt as it is at
// each put:
//   REDUCTION_NONE:      1;
//   REDUCTION_COMMITTED: 1 when no process is committed in the state, else
//                        0 when the system's noSave(edges, state) holds, else 1;
//   other:               0 when noSave(edges, state) holds, else 1.
// noSave is false for the empty array, so the initial state is stored.
void markSaved(const System& system, const Transition& transition);

// markSaved, then hands the state alone to the sink and answers its answer.
// Key: SYSTEM (counted), set before the first put.
class SuccessorToGlobalStateFilter : public pipeline::AbstractFilter<Transition, GlobalState>
{
public:
    void setProperty(const int* key, const void* value) override;
    // Takes the item's state over.
    bool tryPut(Transition* transition) override;

private:
    base::Pointer<System> system;
};

// As SuccessorToGlobalStateFilter, for a chain whose states someone else
// holds (the liveness search's stack): lends the item's state to the sink.
class SuccessorToBorrowedStateFilter : public pipeline::AbstractFilter<Transition, GlobalState&>
{
public:
    void setProperty(const int* key, const void* value) override;
    // The item's state stays the caller's.
    bool tryPut(Transition* transition) override;

private:
    base::Pointer<System> system;
};

// A new SuccessorToGlobalStateFilter, owned by the caller.
pipeline::Connectable* createSuccessorToGlobalStateFilter();
// A new SuccessorToBorrowedStateFilter, owned by the caller.
pipeline::Connectable* createSuccessorToBorrowedStateFilter();

#pragma once
#include <utility>

#include "verifier/check/deadlock/DeadlockDetector.h"
#include "verifier/check/liveness/ConvexDelayFilter.h"
#include "verifier/check/liveness/DFSStack.h"
#include "verifier/check/liveness/RestrictedDelayFilter.h"
#include "verifier/check/liveness/UnboundednessDetector.h"
#include "verifier/check/liveness/WaitingStack.h"
#include "verifier/pipeline/CompoundFilter.h"
#include "verifier/pipeline/While.h"
#include "verifier/search/FilterConfiguration.h"
#include "verifier/search/lists/PassedList.h"
#include "verifier/search/transitions/Transition.h"

class GlobalState;

// Decides E[] of a condition from root states: searches depth-first for a
// path from a root along which the condition holds for ever, that is a
// loop back into the current path that valuations can run around for ever,
// a state that can never move again while the condition holds, or one that
// may delay for ever. Time passes only inside the condition (the delay
// filters), so every state kept satisfies it. The first witness is sent to
// the sink as (trace index where the infinite part begins, trace index of
// the last state).
//
// Chain: new-successor -> [trace store, when traced] -> delay (convex or
// restricted by the condition) -> extrapolation -> fork; the fork offers
// each state to the DFS stack, the deadlock and the unboundedness
// detectors, then to the expansion (successor-to-state -> enumerating
// transition filter -> waiting stack), stopping at the first refusal.
// Keys: STOP; EXPRESSION (the condition; chooses the delay filter);
// PASSEDLISTFACTORY (creates the passed list, owned, and sends PASSEDLIST);
// TRACESTORE (traced when not null); every key also reaches the parts.
class LivenessChecker : public pipeline::CompoundFilter<GlobalState&, std::pair<int, int>>
{
public:
    // Throws Bug "Search stage missing: <name>" when the configuration
    // yields no new-successor or no normalisation filter.
    explicit LivenessChecker(const FilterConfiguration& configuration);

    void setProperty(const int* key, const void* value) override;
    // EXPRESSION, TRACESTORE and PASSEDLISTFACTORY set, and the sink.
    // Wires the chain, then prepares the parts.
    void prepare() override;
    // Empties both stacks (states released) and the passed list; the parts
    // are not unprepared.
    void unprepare() override;
    // One search from a copy of the root (borrowed). The passed list keeps
    // what earlier roots finished, until unprepare. Always true. On an
    // exception the stacks are emptied before it passes on.
    bool tryPut(GlobalState& root) override;

    const PassedList* getPassedList() const { return passed; }
    // The passed list and both stacks; read before unprepare empties them.
    size_t getBytesHeld() const;

private:
    class Fork : public pipeline::While<Transition>
    {
    public:
        void reset() { sinks.clear(); }
    };

    void search(const GlobalState& root);
    void dropStacks();

    bool stopped = false;
    bool traced = false;
    WaitingStack* waiting;
    DFSStack* stack;
    PassedList* passed = nullptr;
    pipeline::Filter<GlobalState&, Transition>* enumerator;
    pipeline::Filter<Transition, GlobalState&>* toState;
    pipeline::Filter<Transition, Transition>* successors;
    pipeline::Filter<Transition, Transition>* traceFilter;
    pipeline::Filter<Transition, Transition>* extrapolation;
    DeadlockDetector* deadlocks;
    UnboundednessDetector* unbounded;
    Fork* fork;
    pipeline::Filter<Transition, Transition>* delay = nullptr;
    RestrictedDelayFilter* restricted;
    ConvexDelayFilter* convex;
};

// A new LivenessChecker over the configuration's stages, owned by the caller.
LivenessChecker* createLivenessChecker(const FilterConfiguration& configuration);

#pragma once
#include <utility>
#include <vector>

#include "base/Pointer.h"
#include "cdd/cdd.h"
#include "verifier/check/deadlock/ZoneRemainder.h"
#include "verifier/model/conditions/TCTLExpression.h"
#include "verifier/model/network/ConstEdgeArray.h"
#include "verifier/model/network/System.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/pipeline/CompoundFilter.h"
#include "verifier/search/transitions/Transition.h"

// Finds the states of a liveness search in which part of the zone can never
// take a transition while the condition keeps holding for every delay still
// allowed: such a state ends a path on which the condition holds for ever.
// The transitions enabled from the zone delayed as far as the invariants let
// it are enumerated once; one that needs no clock at
// all (no clock guard, no clock in its targets' invariants, no clock
// written) and yields a successor ends the test. The others are replayed
// from a delayed copy and cut what they lead on from out of the zone, as
// does the part that can delay into a valuation where the condition fails.
// Keys: SYSTEM, EXPRESSION (the condition; its negation is kept); every key
// also reaches the parts.
class DeadlockDetector : public pipeline::CompoundFilter<Transition, std::pair<int, int>>
{
public:
    DeadlockDetector();
    ~DeadlockDetector() override;
    DeadlockDetector(const DeadlockDetector&) = delete;
    DeadlockDetector& operator=(const DeadlockDetector&) = delete;

    void setProperty(const int* key, const void* value) override;
    // Borrows the state (never changes, keeps or releases it); reports
    // (i, i) with the state's trace index when it is deadlocked. Always
    // true. Exceptions of updates pass through with nothing kept.
    bool tryPut(Transition* item) override;

    // Whether part of the current state's zone is deadlocked as above. No
    // diagram is kept once it returns.
    bool deadlocked();
    // Sink of the enumeration: sorts each transition of the current state
    // (free or guarded); answers, to the end marker, whether a free one was
    // seen.
    bool collect(Transition* item);
    // Sink of the successors: cuts the part of the current zone from which
    // the successor's transition leads on out of the remaining part;
    // releases the successor; true.
    bool subtract(Transition* item);

private:
    // Normal forms of the negation up to this size are cut conjunction by
    // conjunction; larger ones, and those with deadlock atoms, go through
    // evaluateMulti.
    static constexpr size_t EXACT_CONJUNCTIONS = 64;

    bool needsNoClock(ConstEdgeArray edges) const;
    // Cuts out of the rest the valuations of the delayed state that can
    // delay into one where the condition fails.
    void cutFailing(GlobalState* delayed);
    // Whether every atom of the conjunction cuts a zone exactly.
    static bool exact(const std::vector<base::Pointer<TCTLExpression>>& conjunction);

    base::Pointer<System> system;
    base::Pointer<TCTLExpression> negated;
    pipeline::Sink<Transition>* successors = nullptr;
    pipeline::Sink<GlobalState&>* enumerator = nullptr;
    ZoneRemainder rest; // of the current zone, while it is tested
    GlobalState* current = nullptr;
    // The zone of the delayed copy while its transitions are replayed.
    const UnpackedRegion* delayedZone = nullptr;
    std::vector<ConstEdgeArray> guarded; // interned, in enumeration order
    bool freeTransition = false;
    // A clock-free transition is being tried; subtract only notes whether
    // its successor meets the invariants.
    bool probing = false;
    bool probeYields = false;
    // The negation's normal form when each conjunction cuts exactly: the
    // pieces are then copies of the delayed state cut to one conjunction,
    // and nothing is allocated. Empty: evaluateMulti.
    NormalForm failing;
};

// A new DeadlockDetector, owned by the caller.
pipeline::Connectable* createDeadlockDetector();

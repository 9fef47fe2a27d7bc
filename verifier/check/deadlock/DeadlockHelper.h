#pragma once
#include <exception>

#include "base/Object.h"
#include "base/Pointer.h"
#include "base/ScopeGuard.h"
#include "cdd/cdd.h"
#include "verifier/check/deadlock/ZoneRemainder.h"
#include "verifier/model/network/System.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/pipeline/ConnectableCollection.h"
#include "verifier/pipeline/Filter.h"
#include "verifier/search/transitions/Transition.h"

// Computes the deadlocked part of a state's zone: the valuations from which
// no transition can be taken now or after any delay the state allows. A
// private chain (transitions, successors, this helper as sink) runs over a
// copy of the state delayed as far as its invariants let it (when it may
// delay at all), so that transitions that open only later are seen. Each
// successor's zone is stepped back into the source, cut to that delayed
// zone (a reset frees its clock, and only valuations the delay really
// reaches count) and, where delay is allowed, closed under the past; what
// it covers is cut out of the zone. Shared by a deadlock atom and its
// negations.
class DeadlockHelper : public base::Object
{
public:
    // Builds the chain; no system yet.
    DeadlockHelper();
    // Unprepares the chain, then releases the system and the chain's parts.
    ~DeadlockHelper() override;
    DeadlockHelper(const DeadlockHelper&) = delete;
    DeadlockHelper& operator=(const DeadlockHelper&) = delete;

    // Passed to every part of the chain; SYSTEM (a System*) is also kept.
    void setProperty(const int* key, const void* value);
    // Once, after SYSTEM; the chain stays prepared for the helper's life.
    void prepare();

    // The deadlocked part of the state's zone (closed, non-empty, of the
    // active model), reduced: cddfalse when there is none. The state is not
    // changed. No diagram is kept once the call returns, so the helper
    // outlives any later stop of the CDD package. Exceptions of updates
    // (CannotEvaluateExpression) pass through; a diagram the package cannot
    // build throws RuntimeError. Allocates nothing beyond state blocks of
    // the pool and CDD nodes once warm. Not re-entrant.
    //
    // With soon set, the part that is deadlocked now or after every small
    // enough delay: valuations from which time leads straight into the
    // deadlocked part count too (the deadlocked part closed towards the
    // past along time).
    cdd getDeadlock(GlobalState* state, bool soon = false);

    // How much of the state's zone getDeadlock would give, without
    // building its diagram where the cuts leave few zones.
    enum class Extent { none, part, whole };
    // The answer of a fed test of the state, when one is started for it,
    // ends that test.
    Extent deadlockExtent(GlobalState* state);

    // Under a BoundedDeadlockWork (which the caller made): calls take with
    // each zone (a dim * dim matrix, pairwise disjoint) of the deadlocked
    // part of the state's zone, or of the rest of it when live is set; no
    // diagram is built. Past the bound DeadlockWorkExceeded passes through.
    template <class Take>
    void forEachPiece(GlobalState* state, bool live, Take take);

    // Fed tests (DeadlockFeed): the test of an explored state made from
    // the transitions and guard zones the exploration enumerates anyway,
    // cut for cut the test getDeadlock and deadlockExtent make themselves.
    //
    // Starts the fed test of the state (closed, non-empty, alive and
    // unchanged until dropFed) where its zone is the one the test
    // enumerates from (the delay within its invariants leaves it as it
    // is): true, and the test is counted (BoundedDeadlockWork::startTest).
    // Otherwise false and nothing is started. Drops a fed test left over.
    bool startFed(const GlobalState* state);
    // Whether the next transition's guard zone is wanted: a fed test is
    // started and something is left to cut.
    bool wantsGuards() const { return fedState != nullptr && !rest.empty(); }
    // The source cut by the clock guards of the next transition that
    // reaches feedSuccessor (copied).
    void keepGuards(const UnpackedRegion* zone);
    // The successor of one transition of the fed state, as the successor
    // stage gives it (not changed, not kept), in enumeration order. Past
    // the work bound DeadlockWorkExceeded passes through; a failure to
    // evaluate ends the test and is thrown again by the answer.
    void feedSuccessor(const GlobalState* successor, ConstEdgeArray edges);
    // Nothing of a fed test is kept (the state may be gone).
    void dropFed();

    // The chain's sink: cuts out the part of the source zone that the
    // successor's transition shows to lead on. Always true; releases the
    // successor. Where the target's invariants cut nothing from the
    // successor, that part is the enumerated zone tightened by the clock
    // guards alone (no step back over the updates, no intersection of
    // whole matrices).
    bool subtract(Transition* item);

private:
    // getDeadlock up to the last step: rest holds the deadlocked part.
    void findDeadlock(GlobalState* state, bool soon);
    void forget();
    // A copy of the enumerated state cut by the transition's clock guards:
    // where the successor meets the target's invariants already, the
    // valuations of reach that lead on through the transition, as the step
    // back would give them. Null where the guards leave nothing.
    GlobalState* guardedSource(ConstEdgeArray edges) const;
    // scratch := zone (sized to it first).
    void keepInScratch(const UnpackedRegion* zone);
    // Cuts what the transition leads on from (closed, within reach; changed)
    // out of the rest, or clears it where that covers the source zone.
    void cutLeadingOn(UnpackedRegion* zone);
    // The cut of subtract for a successor of the chain's or of a fed test
    // (changed). guarded: the enumerated zone cut by the transition's
    // guards (changed), or null for guardedSource.
    void cutBy(GlobalState* successor, ConstEdgeArray edges, UnpackedRegion* guarded);
    // deadlockExtent of what is left.
    Extent extentLeft(GlobalState* state);

    pipeline::ConnectableCollection members;
    base::Pointer<System> system;
    GlobalState* source = nullptr; // valid during getDeadlock only
    // During getDeadlock: the source delayed within its invariants (null
    // when that is empty), and the source's own zone when part of it lies
    // outside them (else null).
    const UnpackedRegion* reach = nullptr;
    const UnpackedRegion* now = nullptr;
    // During getDeadlock, when the transitions are enumerated from a state
    // whose zone is reach: that state, whose copy cut by a transition's
    // clock guards is what the transition leads on from, where its
    // successor meets the target's invariants already.
    const GlobalState* enumerated = nullptr;
    UnpackedRegion* scratch = nullptr; // heap zone of the system's dimension
    bool delays = false;               // the source lets time pass
    bool soon = false;
    pipeline::Sink<GlobalState>* head = nullptr;
    ZoneRemainder rest; // of the source zone, during getDeadlock or a fed test
    // A fed test: its state (valid until dropFed), the guard zone kept for
    // the next successor, a failure met.
    const GlobalState* fedState = nullptr;
    UnpackedRegion* guards = nullptr; // heap zone of the system's dimension
    bool guardsKept = false;
    std::exception_ptr fedFailure;
};

template <class Take>
void DeadlockHelper::forEachPiece(GlobalState* state, bool live, Take take)
{
    const base::ScopeGuard cleared([this] { forget(); });
    findDeadlock(state, false);
    if (!live) {
        rest.forEachPiece(take);
        return;
    }
    fednode_t* pieces = rest.zoneMinusRest();
    const base::ScopeGuard given([&] { rest.giveBack(pieces); });
    for (const fednode_t* node = pieces; node != nullptr; node = node->next)
        take(static_cast<const int32_t*>(node->dbm));
}

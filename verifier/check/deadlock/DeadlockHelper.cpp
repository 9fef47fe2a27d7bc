#include "verifier/check/deadlock/DeadlockHelper.h"

#include <cassert>

#include "base/ScopeGuard.h"
#include "dbm/dbm.h"
#include "verifier/check/deadlock/DeadlockAtoms.h"
#include "verifier/check/deadlock/deadlockWorkBound.h"
#include "verifier/check/deadlock/delayPermission.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/network/Edge.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/model/state/ZoneBounds.h"
#include "verifier/pipeline/FunctionToSinkAdapter.h"
#include "verifier/pipeline/keys.h"
#include "verifier/search/successors/NewSuccessorFilter.h"
#include "verifier/search/transitions/NewTransitionFilter.h"

DeadlockHelper::DeadlockHelper()
{
    pipeline::Connectable* transitionPart = createNewTransitionFilter();
    members.add(transitionPart);
    pipeline::Connectable* successorPart = createNewSuccessorFilter();
    members.add(successorPart);
    auto* sink = pipeline::newMemberSink(this, &DeadlockHelper::subtract);
    members.add(sink);

    auto* transitions = dynamic_cast<pipeline::Filter<GlobalState, Transition>*>(transitionPart);
    auto* successors = dynamic_cast<pipeline::Filter<Transition, Transition>*>(successorPart);
    assert(transitions != nullptr && successors != nullptr);
    transitions->setSink(successors);
    successors->setSink(sink);
    head = transitions;
}

DeadlockHelper::~DeadlockHelper()
{
    dropFed();
    UnpackedRegion::remove(scratch);
    UnpackedRegion::remove(guards);
    members.unprepare();
    rest.clear();
    system = nullptr;
    members.clear();
}

void DeadlockHelper::setProperty(const int* key, const void* value)
{
    members.setProperty(key, value);
    if (key == pipeline::SYSTEM_KEY)
        system = pipeline::SYSTEM_KEY.read(value);
}

void DeadlockHelper::prepare()
{
    assert(system);
    members.prepare();
}

namespace {

// The valuations from which every small enough delay lands in the zone:
// upper bounds of clocks turn strict, lower bounds non-strict. False when
// none is left.
bool enteredByDelay(UnpackedRegion* zone)
{
    const uint32_t dim = zone->getDimension();
    int32_t* m = zone->getMatrix();
    for (uint32_t i = 1; i < dim; ++i) {
        int32_t& upper = m[i * dim];
        if (upper != dbm_INFINITY)
            upper &= ~1;
        m[i] |= 1;
    }
    return dbm_close(m, dim);
}

} // namespace

void DeadlockHelper::forget()
{
    reach = now = nullptr;
    enumerated = nullptr;
    rest.clear();
}

void DeadlockHelper::findDeadlock(GlobalState* state, bool soon)
{
    assert(state != nullptr && system);
    dropFed();
    BoundedDeadlockWork::startTest();
    source = state;
    this->soon = soon;
    delays = mayDelay(*system, state);
    rest.start(state->getZone());
    OwnedState hull;
    OwnedState delayed(state->copy());
    if (delays) {
        delayed->delayAction();
        hull.reset(delayed->copy());
        // A zone wholly outside its invariants cannot delay at all.
        const bool some = system->evalInvariant(delayed.get());
        reach = some ? delayed->getZone() : nullptr;
        // Valuations outside the invariants (a client's state) may
        // still move at once: then every transition of the delayed
        // hull is tried, and what each allows at once counts too.
        const bool inside = some && (state->getZone()->relation(reach) & SUBSET) != 0;
        now = inside ? nullptr : state->getZone();
        enumerated = inside ? delayed.get() : nullptr;
        head->tryPut(OwnedState((inside ? delayed : hull)->copy()));
    } else {
        reach = delayed->getZone();
        now = nullptr;
        enumerated = delayed.get();
        head->tryPut(OwnedState(delayed->copy()));
    }
    // The zones the cuts were made of are gone with the copies.
    reach = now = nullptr;
    enumerated = nullptr;
}

cdd DeadlockHelper::getDeadlock(GlobalState* state, bool soon)
{
    // Nothing kept once the call ends, however it ends: the package may be
    // stopped before the next call (another activation).
    const base::ScopeGuard cleared([this] { forget(); });
    findDeadlock(state, soon);
    return rest.take();
}

DeadlockHelper::Extent DeadlockHelper::extentLeft(GlobalState* state)
{
    if (rest.heldAsZones()) {
        if (rest.empty())
            return Extent::none;
        return rest.someCutMeetsZone() ? Extent::part : Extent::whole;
    }
    const cdd deadlocked = rest.take();
    if (deadlocked.handle() == cddfalse)
        return Extent::none;
    return liveRest(state, deadlocked).handle() != cddfalse ? Extent::part : Extent::whole;
}

DeadlockHelper::Extent DeadlockHelper::deadlockExtent(GlobalState* state)
{
    if (fedState != nullptr && fedState == state) {
        const base::ScopeGuard dropped([this] { dropFed(); });
        if (fedFailure)
            std::rethrow_exception(fedFailure);
        return extentLeft(state);
    }
    dropFed();
    const base::ScopeGuard cleared([this] { forget(); });
    findDeadlock(state, false);
    return extentLeft(state);
}

bool DeadlockHelper::startFed(const GlobalState* state)
{
    assert(state != nullptr && system);
    dropFed();
    if (mayDelay(*system, state)) {
        // The test enumerates from the zone delayed within the invariants:
        // only where that is the state's own zone are its transitions the
        // exploration's.
        OwnedState delayed(state->copy());
        delayed->delayAction();
        try {
            if (!system->evalInvariant(delayed.get()))
                return false;
        } catch (const CannotEvaluateExpression&) {
            return false; // the test's own run meets it again
        }
        if ((state->getZone()->relation(delayed->getZone()) & EQUAL) != EQUAL)
            return false;
        delays = true;
    } else
        delays = false;
    BoundedDeadlockWork::startTest();
    source = const_cast<GlobalState*>(state);
    soon = false;
    rest.start(state->getZone());
    reach = state->getZone();
    now = nullptr;
    enumerated = state;
    fedState = state;
    guardsKept = false;
    return true;
}

void DeadlockHelper::keepGuards(const UnpackedRegion* zone)
{
    assert(fedState != nullptr);
    if (guards == nullptr || guards->getDimension() != zone->getDimension()) {
        UnpackedRegion::remove(guards);
        guards = nullptr;
        guards = UnpackedRegion::create(zone->getDimension(), false);
    }
    *guards = *zone;
    guardsKept = true;
}

void DeadlockHelper::feedSuccessor(const GlobalState* successor, ConstEdgeArray edges)
{
    UnpackedRegion* guarded = guardsKept ? guards : nullptr;
    guardsKept = false;
    if (fedState == nullptr || rest.empty())
        return;
    try {
        OwnedState copy(successor->copy());
        cutBy(copy.get(), edges, guarded);
    } catch (const CannotEvaluateExpression&) {
        // Where the test's own run stops; its answer throws it.
        fedFailure = std::current_exception();
        rest.clear();
    }
}

void DeadlockHelper::dropFed()
{
    if (fedState == nullptr)
        return;
    fedState = nullptr;
    guardsKept = false;
    fedFailure = nullptr;
    source = nullptr;
    forget();
}

void DeadlockHelper::keepInScratch(const UnpackedRegion* zone)
{
    if (scratch == nullptr || scratch->getDimension() != zone->getDimension()) {
        UnpackedRegion::remove(scratch);
        scratch = nullptr;
        scratch = UnpackedRegion::create(zone->getDimension(), false);
    }
    *scratch = *zone;
}

GlobalState* DeadlockHelper::guardedSource(ConstEdgeArray edges) const
{
    // The successor is that copy after the updates: freeing the reset
    // clocks and cutting by the guards again gives back nothing but it.
    OwnedState guarded(enumerated->copy());
    for (size_t k = 0; edges[k] != nullptr; ++k)
        if (!edges[k]->evalClockGuards(guarded.get()))
            return nullptr;
    return guarded.release();
}

void DeadlockHelper::cutLeadingOn(UnpackedRegion* zone)
{
    if (rest.coveredBy(zone) && (now != nullptr || !soon || !delays)) {
        // The transition is open from the whole source zone at once.
        rest.clear();
        return;
    }
    if (delays)
        dbm_down(zone->getMatrix(), zone->getDimension());
    // Without delay nothing is deadlocked later than now.
    if (!soon || !delays || enteredByDelay(zone))
        rest.cutOut(zone);
}

bool DeadlockHelper::subtract(Transition* item)
{
    OwnedState successor(item->state);
    if (!rest.empty())
        cutBy(successor.get(), item->edges, nullptr);
    return true;
}

void DeadlockHelper::cutBy(GlobalState* successor, ConstEdgeArray edges, UnpackedRegion* guarded)
{
    UnpackedRegion* zone = successor->getZone();
    // Whether the target's invariants cut the successor: only then is the
    // step back over the updates needed.
    bool uncut = system->invariantsAlreadyHold(successor);
    // Under CheckedZoneArithmetic the step back checks the range as the
    // search's own steps do.
    const bool byGuards = enumerated != nullptr && !CheckedZoneArithmetic::active();
    if (!uncut) {
        if (byGuards)
            keepInScratch(zone);
        if (!system->evalInvariant(successor))
            return;
        uncut = byGuards && (zone->relation(scratch) & EQUAL) == EQUAL;
    }
    if (byGuards && uncut) {
        OwnedState own;
        if (guarded == nullptr) {
            own.reset(guardedSource(edges));
            if (own)
                guarded = own->getZone();
        }
        if (guarded != nullptr) {
#ifndef NDEBUG
            // The step back over the transition gives the same zone.
            const bool stepped = system->stepBack(source, edges, zone) && zone->intersect(reach);
            assert(stepped && (zone->relation(guarded) & EQUAL) == EQUAL);
#endif
            cutLeadingOn(guarded);
            return;
        }
    }
    if (system->stepBack(source, edges, zone)) {
        if (rest.coveredBy(zone) && (now != nullptr || !soon || !delays)) {
            // The transition is open from the whole source zone at once:
            // every cut below would cover it.
            rest.clear();
        } else if (now != nullptr) {
            // Taken at once, whatever the invariants say.
            keepInScratch(zone);
            if (scratch->intersect(now))
                rest.cutOut(scratch);
        }
        // Only what the delay from the source reaches within its
        // invariants leads on: stepping back over a reset forgets the
        // clock's bounds.
        if (!rest.empty() && reach != nullptr && zone->intersect(reach)) {
            if (delays)
                dbm_down(zone->getMatrix(), zone->getDimension());
            // Without delay nothing is deadlocked later than now.
            if (!soon || !delays || enteredByDelay(zone))
                rest.cutOut(zone);
        }
    }
}

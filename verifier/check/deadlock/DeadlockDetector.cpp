/*
 * Reports a state when part of its zone is left after everything that speaks against a deadlock
 * has been cut out. tryPut sets the current state and deadlocked() runs the test: the enumerator
 * feeds collect, which probes transitions that need no clock and stores the others, and these are
 * then replayed through the successor filter into subtract, which cuts their pasts out of rest.
 * Finally cutFailing removes the pasts of the places where the condition fails. The callbacks
 * communicate through members, so one state is tested at a time, and the system and the expression
 * must be set before the first.
 */
#include "verifier/check/deadlock/DeadlockDetector.h"

#include <cassert>

#include "base/ScopeGuard.h"
#include "dbm/dbm.h"
#include "verifier/check/deadlock/deadlockWorkBound.h"
#include "verifier/model/network/ControlState.h"
#include "verifier/model/network/Edge.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/model/state/OwnedStates.h"
#include "verifier/pipeline/FunctionToSinkAdapter.h"
#include "verifier/pipeline/keys.h"
#include "verifier/search/successors/NewSuccessorFilter.h"
#include "verifier/search/transitions/EnumeratingTransitionFilter.h"

namespace {

// Time may pass only if the state is not urgent, no process is committed and no urgent edge is
// present. deadlocked() extends the zone forward, and subtract() extends a cut into the past, only
// under this condition.
bool mayDelay(const GlobalState* state)
{
    const System* own = state->getSystem();
    return !own->isUrgentState(state) && own->committed(state) == 0 && !own->hasUrgentEdges(state);
}

} // namespace

DeadlockDetector::DeadlockDetector()
{
    pipeline::Connectable* successorPart = createNewSuccessorFilter();
    parts.add(successorPart);
    auto* subtractSink = pipeline::newMemberSink(this, &DeadlockDetector::subtract);
    parts.add(subtractSink);
    pipeline::Connectable* enumeratorPart = createEnumeratingTransitionFilter();
    parts.add(enumeratorPart);
    auto* collectSink = pipeline::newMemberSink(this, &DeadlockDetector::collect);
    parts.add(collectSink);

    auto* successorFilter = dynamic_cast<pipeline::Filter<Transition, Transition>*>(successorPart);
    auto* enumeratorFilter =
        dynamic_cast<pipeline::Filter<GlobalState&, Transition>*>(enumeratorPart);
    assert(successorFilter != nullptr && enumeratorFilter != nullptr);
    successorFilter->setSink(subtractSink);
    enumeratorFilter->setSink(collectSink);
    successors = successorFilter;
    enumerator = enumeratorFilter;
}

DeadlockDetector::~DeadlockDetector()
{
    rest.clear();
    guarded.clear();
    negated = nullptr;
    system = nullptr;
}

void DeadlockDetector::setProperty(const int* key, const void* value)
{
    parts.setProperty(key, value);
    if (key == pipeline::SYSTEM_KEY)
        system = pipeline::SYSTEM_KEY.read(value);
    else if (key == pipeline::EXPRESSION_KEY) {
        negated = pipeline::EXPRESSION_KEY.read(value)->negate();
        failing.clear();
        // An empty list tells cutFailing to split states with evaluateMulti instead. That happens
        // when the normal form is too large or when a single conjunction contains an atom that is
        // not convex.
        if (negated->normalFormSize() <= EXACT_CONJUNCTIONS) {
            negated->normalise(failing);
            for (const auto& conjunction : failing)
                if (!exact(conjunction)) {
                    failing.clear();
                    break;
                }
        }
    }
}

bool DeadlockDetector::exact(const std::vector<base::Pointer<TCTLExpression>>& conjunction)
{
    // A conjunction of convex atoms can be applied by narrowing one zone atom by atom; an atom
    // such as deadlock leaves the zone as it is and would make the cut too large.
    for (const base::Pointer<TCTLExpression>& atom : conjunction)
        if (!atom->isConvex())
            return false;
    return true;
}

bool DeadlockDetector::tryPut(Transition* item)
{
    assert(item != nullptr && item->state != nullptr && this->sink != nullptr);
    current = item->state;
    if (deadlocked()) {
        // The report lives on the stack, so the sink may use it only during the call.
        std::pair<int, int> report(current->traceIndex, current->traceIndex);
        this->sink->tryPut(&report);
    }
    current = nullptr;
    return true;
}

bool DeadlockDetector::needsNoClock(ConstEdgeArray edges) const
{
    // One edge with a real guard, a real target invariant or a written clock is enough to make the
    // whole transition depend on the valuation.
    for (size_t k = 0; edges[k] != nullptr; ++k) {
        const Edge* edge = edges[k];
        const base::Pointer<TCTLExpression>& guard = edge->getClockGuard();
        if (guard && !guard->isTrivial())
            return false;
        if (edge->target->invariant && !edge->target->invariant->isTrivial())
            return false;
        if (!edge->getWrittenClocks().empty())
            return false;
    }
    return true;
}

bool DeadlockDetector::collect(Transition* item)
{
    if (item->edges[0] == nullptr)
        return freeTransition;
    if (needsNoClock(item->edges)) {
        // Its successor does not depend on the valuation: try it once.
        probing = true;
        // The flag is reset even if the successor filter throws; otherwise subtract would take
        // later replays for probes and cut nothing.
        const base::ScopeGuard probed([this] { probing = false; });
        probeYields = false;
        Transition probe(current->copy(), item->edges);
        successors->tryPut(&probe);
        if (probeYields)
            freeTransition = true;
        return true;
    }
    // The edges are needed again after the enumeration, when deadlocked() replays them from the
    // delayed zone.
    guarded.push_back(item->edges.intern());
    return false;
}

bool DeadlockDetector::subtract(Transition* item)
{
    OwnedState successor(item->state);
    // A probe only asks whether the successor meets the invariants. A replay carries the
    // successor's zone back to the valuations that lead to it, and is skipped once nothing is left
    // to cut.
    if (probing) {
        probeYields = system->evalInvariant(successor.get());
    } else if (!rest.empty() && system->evalInvariant(successor.get())) {
        UnpackedRegion* zone = successor->getZone();
        // Only the valuations the delay from the current zone reaches
        // within the invariants: stepping back over a reset forgets the
        // clock's bounds.
        if (system->stepBack(current, item->edges, zone) && zone->intersect(delayedZone)) {
            // Example: the zone is 0<=x<=10 and the guard x>=5. With delay the past of 5<=x<=10
            // covers the whole zone and nothing remains; without delay 0<=x<5 stays. A guard x<=5
            // leaves 5<x<=10 either way.
            if (mayDelay(current))
                dbm_down(zone->getMatrix(), zone->getDimension());
            // A transition open from the whole zone leaves nothing,
            // without a diagram.
            rest.cutOut(zone);
        }
    }
    return true;
}

bool DeadlockDetector::deadlocked()
{
    assert(current != nullptr && system && negated);
    BoundedDeadlockWork::startTest();
    guarded.clear();
    freeTransition = false;
    // Nothing kept once the test ends, however it ends: the package may be
    // stopped before the next state.
    const base::ScopeGuard forget([this] {
        delayedZone = nullptr;
        rest.clear();
    });

    OwnedState delayed(current->copy());
    if (mayDelay(current)) {
        delayed->delayAction();
        system->evalInvariant(delayed.get());
    }
    // The transitions of the delayed zone: a piece of a condition that
    // is not convex may be a single instant whose transitions open only
    // after a delay.
    if (enumerator->tryPut(*delayed.get()))
        return false;
    // The rest starts from the state's own zone, not the delayed one: valuations reached by delay
    // matter only through the pasts that are cut out.
    rest.start(current->getZone());
    delayedZone = delayed->getZone();
    for (ConstEdgeArray edges : guarded) {
        Transition replay(delayed->copy(), edges);
        successors->tryPut(&replay);
    }
    // The pointer leads into the delayed state, which is handed over to cutFailing below, so it is
    // dropped as soon as the replays are done.
    delayedZone = nullptr;
    // If the transitions already cover the whole zone, the condition need not be looked at.
    if (!rest.reduce())
        return false;
    cutFailing(delayed.release());
    return rest.reduce();
}

void DeadlockDetector::cutFailing(GlobalState* delayed)
{
    // The past of each piece where the condition fails: the pieces may
    // overlap, their union is what counts.
    OwnedState owned(delayed);
    if (failing.empty()) {
        OwnedStateList pieces;
        pieces.push(std::move(owned));
        negated->evaluateMulti(pieces);
        while (!pieces.empty() && !rest.empty()) {
            OwnedState piece = pieces.takeFront();
            UnpackedRegion* zone = piece->getZone();
            dbm_down(zone->getMatrix(), zone->getDimension());
            rest.cutOut(zone);
        }
        return;
    }
    for (const auto& conjunction : failing) {
        if (rest.empty())
            break;
        // Each conjunction needs a fresh copy because evaluate narrows the zone: on 0<=x<=10 the
        // atoms x>2 and x<=5 leave 2<x<=5, which must not restrict the next conjunction.
        OwnedState piece(delayed->copy());
        bool holds = true;
        for (size_t k = 0; holds && k < conjunction.size(); ++k)
            holds = conjunction[k]->evaluate(piece.get());
        if (holds) {
            UnpackedRegion* zone = piece->getZone();
            dbm_down(zone->getMatrix(), zone->getDimension());
            rest.cutOut(zone);
        }
    }
}

pipeline::Connectable* createDeadlockDetector()
{
    return new DeadlockDetector();
}

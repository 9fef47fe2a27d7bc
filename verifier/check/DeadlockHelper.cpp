/*
 * Computes which valuations of a state's zone can take no transition, now or after a permitted
 * delay. getDeadlock starts from the whole zone and pushes a copy of the state through a
 * transition and a successor filter; for each successor that arrives, subtract steps back to the
 * source and removes the valuations that can get there. Both methods share source and remaining,
 * so calls must not overlap.
 */
#include "verifier/check/DeadlockHelper.h"

#include <cassert>

#include "dbm/dbm.h"
#include "verifier/pipeline/FunctionToSinkAdapter.h"
#include "verifier/pipeline/keys.h"
#include "verifier/search/NewSuccessorFilter.h"
#include "verifier/search/NewTransitionFilter.h"

DeadlockHelper::DeadlockHelper() : remaining(cddfalse)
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
    // The stages are stopped while the system is still held, and only then dropped.
    members.unprepare();
    remaining = cddfalse;
    system = nullptr;
    members.clear();
}

void DeadlockHelper::setProperty(const int* key, const void* value)
{
    members.setProperty(key, value);
    if (key == pipeline::SYSTEM)
        system = static_cast<System*>(const_cast<void*>(value));
}

void DeadlockHelper::prepare()
{
    assert(system);
    members.prepare();
}

cdd DeadlockHelper::getDeadlock(GlobalState* state)
{
    assert(state != nullptr && system);
    source = state;
    remaining = state->getZone()->asCDD();
    try {
        // The pipeline gets a copy because subtract still needs the original as source while
        // successors arrive.
        head->tryPut(state->copy());
    } catch (...) {
        // A failed run must not leave a half-subtracted diagram behind.
        remaining = cddfalse;
        throw;
    }
    cdd result = cdd_reduce(remaining);
    // The package may be stopped before the next call (another activation).
    remaining = cddfalse;
    return result;
}

bool DeadlockHelper::subtract(Transition* item)
{
    GlobalState* successor = item->first;
    try {
        UnpackedRegion* zone = successor->getZone();
        // Successors outside their invariant, or with no way back to the source, remove nothing.
        if (system->evalInvariant(successor) &&
            system->stepBack(source, item->second, zone)) {
            // Urgency is tested in this order and stops at the first that holds.
            const bool frozen = system->isUrgentState(source) ||
                                system->committed(source) != 0 ||
                                system->hasUrgentEdges(source);
            // Adds the valuations that reach the transition by waiting. With x in [0, 10] and a
            // guard x >= 5, nothing stays deadlocked; in a frozen source time cannot pass, so x <
            // 5 does.
            if (!frozen)
                dbm_down(zone->getMatrix(), zone->getDimension());
            cdd leading = zone->asCDD();
            remaining = cdd_apply(remaining, cdd_neg(leading), cddop_and);
        }
    } catch (...) {
        // The sink owns the successor, so it is released on failure as well.
        successor->release();
        throw;
    }
    successor->release();
    return true;
}

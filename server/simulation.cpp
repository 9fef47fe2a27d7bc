#include "server/simulation.h"

#include "server/serverstate.h"
#include "server/wireformat.h"

#include "server/transitionlisting.h"

#include "dbm/dbm.h"
#include "verifier/check/deadlock/DeadlockAtoms.h"
#include "verifier/model/network/System.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/model/state/ZoneBounds.h"
#include "verifier/pipeline/ConnectableCollection.h"
#include "verifier/pipeline/Filter.h"
#include "verifier/pipeline/keys.h"
#include "verifier/search/successors/DelayFilter.h"
#include "verifier/search/successors/EvaluateClockGuardFilter.h"
#include "verifier/search/successors/NewSuccessorFilter.h"
#include "verifier/search/transitions/NewTransitionFilter.h"

#include <cassert>
#include <iostream>
#include <list>

void processInitial()
{
    serverState.initialise();
    // Simulation does not extrapolate: its zones must stay within range.
    CheckedZoneArithmetic checked;
    std::cout << "ok\n";
    OwnedState owned(serverState.checker->getInitial());
    GlobalState* state = owned.get();
    System* system = state->getSystem();
    if (!system->isUrgentState(state) && system->committed(state) == 0 &&
        !system->hasUrgentEdges(state)) {
        state->delayAction();
    }
    const bool holds = system->evalInvariant(state);
    CheckedZoneArithmetic::refuseIfBoundLeftRange();
    if (holds) {
        writeGlobalState(state);
    } else {
        std::cout << ".\n";
    }
}

void processTransitions()
{
    serverState.initialise();
    CheckedZoneArithmetic checked;
    OwnedState state(read());
    std::cout << "ok\n";
    const UnpackedRegion* zone = state->getZone();
    // An empty zone has no transitions and no pieces; zone code needs a
    // non-empty one.
    if (dbm_isEmpty(zone->getMatrix(), zone->getDimension())) {
        std::cout << ".\n";
        return;
    }
    base::Pointer<System> system = serverState.checker->getSystem();
    {
        pipeline::ConnectableCollection collection;
        pipeline::Connectable* transitions = createNewTransitionFilter();
        collection.add(transitions);
        auto* guards = new EvaluateClockGuardFilter();
        collection.add(guards);
        auto* sources = new SourceFilter();
        collection.add(sources);
        pipeline::Connectable* successors = createNewSuccessorFilter();
        collection.add(successors);
        pipeline::Connectable* delay = createDelayFilter();
        collection.add(delay);
        auto* printer = new PrintTransitionSink(sources);
        collection.add(printer);

        auto* first = dynamic_cast<pipeline::Filter<GlobalState, Transition>*>(transitions);
        auto* successor = dynamic_cast<pipeline::Filter<Transition, Transition>*>(successors);
        auto* delays = dynamic_cast<pipeline::Filter<Transition, Transition>*>(delay);
        assert(first && successor && delays);
        first->setSink(guards);
        guards->setSink(sources);
        sources->setSink(successor);
        successor->setSink(delays);
        delays->setSink(printer);

        pipeline::SYSTEM_KEY.send(collection, system.get());
        collection.prepare();
        first->tryPut(state->copy());
        collection.unprepare();
    }
    // A transition whose zone would leave the range was dropped, so the
    // listing is not whole.
    CheckedZoneArithmetic::refuseIfBoundLeftRange();
    base::Pointer<CDDDeadlockExpr> deadlock = new CDDDeadlockExpr(system);
    std::list<GlobalState*> pieces(1, nullptr); // the room first: the state is the list's at once
    pieces.front() = state.release();
    try {
        deadlock->evaluateMulti(pieces);
    } catch (...) {
        // Whatever the split left in the list is still ours.
        for (GlobalState* piece : pieces)
            piece->release();
        throw;
    }
    if (CheckedZoneArithmetic::boundLeftRange()) {
        for (GlobalState* piece : pieces)
            piece->release();
        CheckedZoneArithmetic::refuseIfBoundLeftRange();
    }
    while (!pieces.empty()) {
        OwnedState piece(pieces.front());
        pieces.pop_front();
        writeGlobalState(piece.get());
        std::cout << "0\n.\n";
    }
    std::cout << ".\n";
}

void processStartState()
{
    serverState.finalise();
    serverState.initialise();
    GlobalState* state = read();
    state->traceIndex = serverState.traceStart->traceIndex;
    serverState.checker->deallocate(serverState.traceStart);
    serverState.traceStart = state;
    std::cout << "ok\n.\n";
}

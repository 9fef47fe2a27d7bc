#include "server/simulation.h"

#include "server/serverstate.h"
#include "server/wireformat.h"

#include "dbm/dbm.h"
#include "verifier/check/deadlock/DeadlockAtoms.h"
#include "verifier/model/network/System.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/model/state/OwnedStates.h"
#include "verifier/model/state/ZoneBounds.h"
#include "verifier/search/FilterConfiguration.h"
#include "verifier/search/ZoneGraph.h"

#include <iostream>
#include <utility>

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

namespace {

// Writes each transition as "getTransitions" lists it: the source
// restricted to its guards, the edges, the target.
class TransitionWriter : public ZoneGraph::Visitor
{
    void reached(const GlobalState& source, ConstEdgeArray edges, OwnedState target) override
    {
        writeGlobalState(&source);
        writeEdgeArray(edges);
        writeGlobalState(target.get());
    }
};

} // namespace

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
        // The engine's default stages, whatever the checker's configuration.
        ZoneGraph graph(FilterConfiguration(), system.get());
        TransitionWriter writer;
        graph.next(*state.get(), writer);
    }
    // A transition whose zone would leave the range was dropped, so the
    // listing is not whole.
    CheckedZoneArithmetic::refuseIfBoundLeftRange();
    base::Pointer<CDDDeadlockExpr> deadlock = new CDDDeadlockExpr(system);
    OwnedStateList pieces;
    pieces.push(std::move(state));
    deadlock->evaluateMulti(pieces);
    CheckedZoneArithmetic::refuseIfBoundLeftRange();
    while (!pieces.empty()) {
        OwnedState piece = pieces.takeFront();
        writeGlobalState(piece.get());
        std::cout << "0\n.\n";
    }
    std::cout << ".\n";
}

void processStartState()
{
    serverState.finalise();
    serverState.initialise();
    OwnedState state(read());
    state->traceIndex = serverState.traceStart->traceIndex;
    serverState.traceStart = std::move(state);
    std::cout << "ok\n.\n";
}

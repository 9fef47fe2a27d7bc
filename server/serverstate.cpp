#include "server/serverstate.h"

#include "server/protocolerror.h"
#include "verifier/check/checkerReset.h"

#include <cassert>

ServerState serverState;

void ServerState::initialise()
{
    if (checker)
        return;
    if (!model)
        throw ProtocolError("No system received");
    ModelCheckerHandle built = createModelChecker(model.get(), searchOptions);
    GlobalState* start = built->getInitial();
    checker = built;
    traceStart = start;
}

void ServerState::finalise()
{
    assert((traceStart != nullptr) == static_cast<bool>(checker));
    if (!checker)
        return;
    // The block belongs to the checker's pool and must go back before it.
    checker->deallocate(traceStart);
    traceStart = nullptr;
    checker = nullptr;
}

void resetServerState()
{
    serverState.finalise();
    // The start-up values are the members' initialisers; the kept model goes.
    serverState = ServerState();
    resetCheckerGlobals();
}

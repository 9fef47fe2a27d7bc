#include "server/serverstate.h"

#include "server/protocolerror.h"
#include "verifier/check/checkerReset.h"

#include <cassert>
#include <utility>

ServerState serverState;

void ServerState::initialise()
{
    if (checker)
        return;
    if (!model)
        throw ProtocolError("No system received");
    ModelCheckerHandle built = createModelChecker(model.get(), searchOptions);
    OwnedState start(built->getInitial());
    checker = built;
    traceStart = std::move(start);
}

void ServerState::finalise()
{
    assert(static_cast<bool>(traceStart) == static_cast<bool>(checker));
    // The block belongs to the checker's pool and must go back before it.
    traceStart.reset();
    checker = nullptr;
}

void resetServerState()
{
    serverState.finalise();
    // The start-up values are the members' initialisers; the kept model goes.
    serverState = ServerState();
    resetCheckerGlobals();
}

#include "server/serverstate.h"

#include "server/protocolerror.h"
#include "verifier/check/checkerReset.h"

#include <cassert>

VerificationOptions options;
int zoneFormat = 1;
bool normalise = false;
bool storeFlag = false;

std::unique_ptr<ORKA::TimedAutomataSystem> taSystem;
ModelCheckerHandle modelChecker;
GlobalState* initial = nullptr;

void initialise()
{
    if (modelChecker) return;
    if (!taSystem) throw ProtocolError("No system received");
    ModelCheckerHandle checker = createModelChecker(taSystem.get(), options);
    GlobalState* start = checker->getInitial();
    modelChecker = checker;
    initial = start;
}

void finalise()
{
    assert((initial != nullptr) == static_cast<bool>(modelChecker));
    if (!modelChecker) return;
    // The block belongs to the checker's pool and must go back before it.
    modelChecker->deallocate(initial);
    initial = nullptr;
    modelChecker = nullptr;
}

void resetServerState()
{
    finalise();
    taSystem.reset();
    options = VerificationOptions();
    zoneFormat = 1;
    normalise = false;
    storeFlag = false;
    resetCheckerGlobals();
}

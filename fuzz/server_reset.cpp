/*
 * Chains the reset of each layer into one call, server first and parser last.
 */
#include "fuzz/server_reset.h"

#include "modellang/parser.h"
#include "server/serverstate.h"
#include "verifier/check/TavrinSystem.h"
#include "verifier/model/testreset.h"

void resetEverything()
{
    resetServerState();
    TavrinSystem::resetActive();
    resetVerifierGlobals();
    resetParserState();
}

/*
 * Returns the process-wide state of the model layer to its start-up values in two steps. The
 * smaller function empties what activating a model fills and can run alone between models; the
 * larger one runs it first, then has each remaining global reset by its own function, ending with
 * the parser.
 */
#include "verifier/model/compiler/ModelReset.h"

#include "cdd/cdd.h"
#include "modellang/parser.h"
#include "verifier/model/VerificationOptions.h"
#include "verifier/model/compiler/ConstantCache.h"
#include "verifier/model/compiler/DeadlockAtomHook.h"
#include "verifier/model/network/ConstEdgeArray.h"
#include "verifier/model/registries/ChannelInfo.h"
#include "verifier/model/registries/ClockInfo.h"
#include "verifier/model/registries/VariableInfo.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/UnpackedRegion.h"
#include "verifier/model/state/ZoneBounds.h"

void clearModelRegistries()
{
    // Stopping a package that does not run does nothing.
    cdd_done();
    tauClock = -1;
    ChannelInfo::clear();
    ClockInfo::clear();
    integerInfo.clear();
    metaInfo.clear();
    // Null takes the cost away, so that no state keeps reading the one from the model being
    // cleared.
    GlobalState::setDiscreteCost(nullptr);
}

void resetVerifierGlobals()
{
    clearModelRegistries();
    resetSearchFlags();
    resetEdgeArrayInterning();
    resetConstantCache();
    resetDeadlockAtomFactory();
    CheckedZoneArithmetic::reset();
    resetParserState();
}

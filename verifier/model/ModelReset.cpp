/*
 * Puts global verifier state back in two levels: clearModelRegistries drops what the loaded model
 * registered, and resetVerifierGlobals does that first, then resets the search flags, caches, zone
 * arithmetic and parser.
 */
#include "verifier/model/ModelReset.h"

#include "cdd/cdd.h"
#include "modellang/parser.h"
#include "verifier/model/ChannelInfo.h"
#include "verifier/model/ClockInfo.h"
#include "verifier/model/ConstEdgeArray.h"
#include "verifier/model/ConstantCache.h"
#include "verifier/model/DeadlockAtomHook.h"
#include "verifier/model/GlobalState.h"
#include "verifier/model/UnpackedRegion.h"
#include "verifier/model/VariableInfo.h"
#include "verifier/model/VerificationOptions.h"
#include "verifier/model/ZoneBounds.h"

void clearModelRegistries()
{
    // Stopping a package that does not run does nothing.
    cdd_done();
    tauClock = -1;
    ChannelInfo::clear();
    ClockInfo::clear();
    // Without this, a variable of the next model with the same name would be refused as a
    // duplicate by VariableInfo::add.
    integerInfo.clear();
    metaInfo.clear();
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

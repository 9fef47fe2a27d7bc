/*
 * Delegates to the reset function of each global in turn and itself only writes tauClock. No
 * object is released here: a test drops its own models, and expressions it still holds outlive the
 * emptied constant cache.
 */
#include "verifier/model/testreset.h"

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

void resetVerifierGlobals()
{
    ClockInfo::clear();
    integerInfo.clear();
    metaInfo.clear();
    ChannelInfo::clear();
    tauClock = -1;
    resetSearchFlags();
    GlobalState::setDiscreteCost(nullptr);
    resetEdgeArrayInterning();
    resetConstantCache();
    resetDeadlockAtomFactory();
    CheckedZoneArithmetic::reset();
}

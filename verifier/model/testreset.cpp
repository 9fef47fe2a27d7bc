#include "verifier/model/testreset.h"

#include "verifier/model/ChannelInfo.h"
#include "verifier/model/ClockInfo.h"
#include "verifier/model/VariableInfo.h"
#include "verifier/model/VerificationOptions.h"

void resetVerifierGlobals()
{
    ClockInfo::clear();
    integerInfo.clear();
    metaInfo.clear();
    ChannelInfo::clear();
    resetSearchFlags();
}

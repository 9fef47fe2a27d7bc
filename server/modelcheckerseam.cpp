#include "server/modelcheckerseam.h"

ModelCheckerHandle createModelChecker(ORKA::TimedAutomataSystem* model,
                                      const VerificationOptions& options)
{
    bool addTau = options.trace == 3;
    bool depthTracking = options.trace == 2;
    bool passedMode = (options.representation & 16) != 0;
    return ModelCheckerHandle(new TavrinSystem(model, addTau, depthTracking, passedMode));
}

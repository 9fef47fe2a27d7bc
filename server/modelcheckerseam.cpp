/*
 * Allocates the checker and puts it straight into the returned handle.
 */
#include "server/modelcheckerseam.h"

ModelCheckerHandle createModelChecker(ORKA::TimedAutomataSystem* model,
                                      const VerificationOptions& options)
{
    return ModelCheckerHandle(new ModelChecker(model, options));
}

#pragma once
// How the server builds the model checker it keeps over its model.

#include "base/Pointer.h"
#include "modellang/system.h"
#include "verifier/check/ModelChecker.h"
#include "verifier/model/VerificationOptions.h"

using ModelCheckerHandle = base::Pointer<ModelChecker>;

/// A checker over `model` (error-free, outliving the checker) for the
/// options: "#tau" for fastest traces, "#depth" for shortest ones, "#passed
/// mode" when bit 4 of the representation is set. The model is active on
/// return. Compilation, activation and option failures pass to the caller,
/// with no model active.
ModelCheckerHandle createModelChecker(ORKA::TimedAutomataSystem* model,
                                      const VerificationOptions& options);

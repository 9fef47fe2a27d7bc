#pragma once

// Puts every process-wide value of the verifier back to its start-up state:
// the clock, variable and channel registries, the search flags and the
// other globals of the compiled model. Tests call it between cases; each
// global gets its own reset, called from here.
void resetVerifierGlobals();

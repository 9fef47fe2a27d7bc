#pragma once

// Puts the process-wide values of the property checker (the list factory's
// options and system, the depth index of the cost functions) back to their
// start-up state. Tests call it between cases, next to the model's reset.
void resetCheckerGlobals();

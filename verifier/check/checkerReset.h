#pragma once

// The one way back to the start-up state for the property checker and
// every layer below it: the list factory's options and system, the depth
// index of the cost functions, then TavrinSystem::resetActive() (no system
// active, what an activation filled cleared), then the search engine's
// reset (resetSearchGlobals), which resets the model and the parser.
// Every TavrinSystem and model checker must be gone first. Tests call it
// between cases; the server's reset ends with it.
void resetCheckerGlobals();

#pragma once

// The process-wide state of the compiled model, and the one way back to
// its start-up values.

// Clears what activating a compiled model fills: the CDD package, "#tau",
// the clock, variable and channel registries and the discrete cost. Safe
// to call when nothing is filled, and any number of times.
void clearModelRegistries();

// Puts every process-wide value of the model layer back to its start-up
// state: clearModelRegistries(), the search flags, the edge-array
// interning, the constant cache, the deadlock-atom factory and the checked
// zone arithmetic; then the parser's (resetParserState). Every compiled
// system must be gone first. The search engine's reset calls it, and the
// model's tests between cases; each global gets its own reset, called from
// here.
void resetVerifierGlobals();

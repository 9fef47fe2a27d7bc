#pragma once

// The one way back to the start-up state for the search engine and every
// layer below it. Of its own the engine keeps one process-wide value, the
// trace store's capacity; the pipeline keeps none.

// MemoryTraceStore::resetCapacity(), then the model layer's reset
// (resetVerifierGlobals). Every compiled system must be gone first. Tests
// of the engine call it between cases.
void resetSearchGlobals();

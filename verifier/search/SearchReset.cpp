/*
 * Resets the trace store capacity first, then the verifier's global state.
 */
#include "verifier/search/SearchReset.h"

#include "verifier/model/compiler/ModelReset.h"
#include "verifier/search/traces/TraceStore.h"

void resetSearchGlobals()
{
    MemoryTraceStore::resetCapacity();
    resetVerifierGlobals();
}

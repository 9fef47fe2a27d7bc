#include "verifier/search/SearchReset.h"

#include "verifier/model/ModelReset.h"
#include "verifier/search/traces/TraceStore.h"

void resetSearchGlobals()
{
    MemoryTraceStore::resetCapacity();
    resetVerifierGlobals();
}

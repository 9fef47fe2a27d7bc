/*
 * Reads a state's cost for the trace search: the depth from its meta table, or the elapsed time
 * from its zone. The depth index is static, so it must be set before depthCost runs and reset when
 * it no longer applies.
 */
#include "verifier/check/CostFunctions.h"

#include <cassert>

#include "verifier/model/VerificationOptions.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/UnpackedRegion.h"

int CostFunctions::depthIdx = -1;

void CostFunctions::setDepthIdx(int index)
{
    depthIdx = index;
}

void CostFunctions::reset()
{
    depthIdx = -1;
}

int CostFunctions::depthCost(const GlobalState* s)
{
    assert(s != nullptr);
    if (depthIdx < 0)
        throw Bug("Shortest-trace cost without \"#depth\"");
    assert(depthIdx < s->getMetaTable()->getCount());
    return (*s->getMetaTable())[depthIdx];
}

int CostFunctions::tauCost(const GlobalState* s)
{
    assert(s != nullptr);
    if (tauClock < 0)
        throw Bug("Fastest-trace cost without \"#tau\"");
    // A lower bound of 5 on the clock is the constant -5 in this cell, encoded as -10 or -9
    // depending on the low bit; both shift to -5 and give 5.
    const UnpackedRegion* zone = s->getZone();
    assert(static_cast<uint32_t>(tauClock) < zone->getDimension());
    // Cell (0, tau) bounds 0 - tau from above; the arithmetic shift keeps
    // the constant's sign.
    return -(zone->at(0, static_cast<uint32_t>(tauClock)) >> 1);
}

CostFunctions::Function CostFunctions::forTrace(int32_t trace)
{
    switch (trace) {
    case TRACE_SHORTEST: return &depthCost;
    case TRACE_FASTEST: return &tauCost;
    default: return nullptr;
    }
}

/*
 * Takes the part sizes of a state from the system and the global registries, and checks states
 * against them. The result is a snapshot: variables or clocks registered after of are not in it,
 * and fits then rejects states that have them.
 */
#include "verifier/search/statesets/StateShape.h"

#include "verifier/model/network/System.h"
#include "verifier/model/registries/ClockInfo.h"
#include "verifier/model/registries/VariableInfo.h"
#include "verifier/model/state/GlobalState.h"

StateShape StateShape::of(const System* system)
{
    StateShape shape;
    shape.processes = system->getProcessCount();
    shape.integers = integerInfo.getCount();
    shape.metas = metaInfo.getCount();
    shape.clocks = static_cast<uint32_t>(ClockInfo::clocks.size());
    return shape;
}

bool StateShape::fits(const GlobalState* s) const
{
    return s->getProcessCount() == processes &&
        static_cast<uint32_t>(s->getIntegerTable()->getCount()) == integers &&
        static_cast<uint32_t>(s->getMetaTable()->getCount()) == metas &&
        s->getZone()->getDimension() == clocks;
}

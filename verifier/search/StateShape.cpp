/*
 * Takes the sizes of a system's states from the system and the global registries, and tests
 * whether a given state has the same sizes.
 */
#include "verifier/search/StateShape.h"

#include "verifier/model/ClockInfo.h"
#include "verifier/model/GlobalState.h"
#include "verifier/model/System.h"
#include "verifier/model/VariableInfo.h"

StateShape StateShape::of(const System* system)
{
    StateShape shape;
    shape.processes = system->getProcessCount();
    shape.integers = integerInfo.getCount();
    shape.metas = metaInfo.getCount();
    shape.clocks = static_cast<uint32_t>(ClockInfo::clocks.size());
    return shape;
}

// Compares counts only, so a state of another system with equal counts fits as well.
bool StateShape::fits(const GlobalState* s) const
{
    return s->getProcessCount() == processes &&
           static_cast<uint32_t>(s->getIntegerTable()->getCount()) == integers &&
           static_cast<uint32_t>(s->getMetaTable()->getCount()) == metas &&
           s->getZone()->getDimension() == clocks;
}

#include "verifier/model/code/VariableKinds.h"

#include <cassert>
#include <ostream>

#include "verifier/model/registries/ClockInfo.h"
#include "verifier/model/registries/VariableInfo.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/LocationIdentity.h"
#include "verifier/model/state/PublicState.h"

int ConstantVariable::getValue(const PublicState*) const
{
    return value;
}

void ConstantVariable::print(std::ostream& out) const
{
    out << getIndex() << ": const " << getName() << " = " << value;
}

int ClockVariable::getValue(const PublicState*) const
{
    return clock;
}

bool ClockVariable::setValue(PublicState* state, int value)
{
    if (value < 0 || value > maxValue)
        return false;
    state->reset(static_cast<unsigned>(clock), value);
    return true;
}

std::string ClockVariable::getName() const
{
    return ClockInfo::clocks.at(static_cast<std::size_t>(clock)).name;
}

namespace {

bool storeInRange(const VariableInfo& registry, unsigned offset, int32_t* values, int value)
{
    const VariableInfo::variable_t& entry = registry.get(offset);
    if (value < entry.min || value > entry.max)
        return false;
    values[offset] = value;
    return true;
}

} // namespace

// The state's interface hands out writable tables only; reads go through
// them unchanged.
static PublicState* readable(const PublicState* state)
{
    return const_cast<PublicState*>(state);
}

int RegularVariable::getValue(const PublicState* state) const
{
    return readable(state)->getIntegerReference()[offset];
}

bool RegularVariable::setValue(PublicState* state, int value)
{
    return storeInRange(integerInfo, offset, state->getIntegerReference(), value);
}

std::string RegularVariable::getName() const
{
    return integerInfo.get(offset).name;
}

int MetaVariable::getValue(const PublicState* state) const
{
    return readable(state)->getMetaReference()[offset];
}

bool MetaVariable::setValue(PublicState* state, int value)
{
    return storeInRange(metaInfo, offset, state->getMetaReference(), value);
}

std::string MetaVariable::getName() const
{
    return metaInfo.get(offset).name;
}

int Location::getValue(const PublicState* state) const
{
    // A state block holds global location indices: compare the word.
    if (const GlobalState* global = readable(state)->getGlobalState())
        return global->getLocationIndex(process) == location->index ? 1 : 0;
    return state->getLocationIndex(process) == location->index ? 1 : 0;
}

std::string Location::getName() const
{
    return location->name;
}

int StaticVariable::getValue(const PublicState*) const
{
    return value;
}

bool StaticVariable::setValue(PublicState*, int newValue)
{
    if (newValue < min || newValue > max)
        return false;
    value = newValue;
    return true;
}

bool DeclaredConstant::setValue(PublicState* state, int newValue)
{
    assert(!settled || newValue == getValue(state));
    return StaticVariable::setValue(state, newValue);
}

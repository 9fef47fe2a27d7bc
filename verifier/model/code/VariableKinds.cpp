/*
 * Implements how the kinds of variable read and store their values. Table variables use their
 * offset twice: into the state's integer or meta table for the value, and into the matching
 * registry for bounds and name. Constants and static variables keep the value in the object
 * itself, and locations answer whether a process is currently there. Stores with a range check it
 * before writing, so a refused store leaves everything as it was.
 */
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

// Answers the clock's index, not its time: the same number selects the clock in reset and in
// ClockInfo.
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

// The state's interface hands out writable tables only; reads go through
// them unchanged.
static PublicState* readable(const PublicState* state)
{
    return const_cast<PublicState*>(state);
}

namespace {

template <StateTable table>
int32_t* valuesOf(PublicState* state)
{
    if constexpr (table == StateTable::integers)
        return state->getIntegerReference();
    else
        return state->getMetaReference();
}

template <StateTable table>
const VariableInfo& registryOf()
{
    if constexpr (table == StateTable::integers)
        return integerInfo;
    else
        return metaInfo;
}

} // namespace

template <StateTable table>
int TableVariable<table>::getValue(const PublicState* state) const
{
    return valuesOf<table>(readable(state))[offset];
}

template <StateTable table>
bool TableVariable<table>::setValue(PublicState* state, int value)
{
    const VariableInfo::variable_t& entry = registryOf<table>().get(offset);
    // Both bounds are inclusive: with min 0 and max 5, storing 5 succeeds and 6 is refused.
    if (value < entry.min || value > entry.max)
        return false;
    valuesOf<table>(state)[offset] = value;
    return true;
}

template <StateTable table>
std::string TableVariable<table>::getName() const
{
    return registryOf<table>().get(offset).name;
}

// The member templates are defined in this source file, so both tables are instantiated here for
// other files to link against.
template class TableVariable<StateTable::integers>;
template class TableVariable<StateTable::metas>;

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

// The state is ignored: the new value is held by the variable, so it is seen whichever state is
// read next.
bool StaticVariable::setValue(PublicState*, int newValue)
{
    if (newValue < min || newValue > max)
        return false;
    value = newValue;
    return true;
}

bool DeclaredConstant::setValue(PublicState* state, int newValue)
{
    // Direct forms decoded after settling hold the constant as a literal, so a later store may
    // only repeat the same value.
    assert(!settled || newValue == getValue(state));
    return StaticVariable::setValue(state, newValue);
}

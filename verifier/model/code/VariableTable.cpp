/*
 * Creates the Variables of a model, numbers them and owns them until the table is cleared. The
 * typed add methods build the object and pass it to one template, which assigns the index, links
 * it into the scope tree and stores it. Declared constants are also kept in a second list, without
 * ownership, so that they can be settled together.
 */
#include "verifier/model/code/VariableTable.h"

#include <cassert>
#include <memory>
#include <typeinfo>

// Takes ownership of `variable` at once, so it is deleted if making room throws. The index is the
// size before insertion: the first Variable gets 0, the next 1.
template <class Kind>
Kind* VariableTable::add(Variable* parent, Kind* variable)
{
    std::unique_ptr<Kind> owned(variable);
    // Room first, so that nothing is linked if this throws; the capacity
    // doubles, as push_back's would.
    if (variables.size() == variables.capacity())
        variables.reserve(variables.empty() ? 64 : 2 * variables.capacity());
    owned->setIndex(static_cast<uint32_t>(variables.size()));
    if (parent != nullptr)
        parent->append(variable);
    // Cannot reallocate, as room was reserved above, so the released pointer is not lost between
    // the two owners.
    variables.push_back(owned.release());
    return variable;
}

ConstantVariable* VariableTable::addConstant(Variable* parent, ORKA::symbol_t symbol, int value)
{
    return add(parent, new ConstantVariable(std::move(symbol), value));
}

ClockVariable* VariableTable::addClock(Variable* parent, ORKA::symbol_t symbol, unsigned clock)
{
    return add(parent, new ClockVariable(std::move(symbol), static_cast<int>(clock)));
}

RegularVariable* VariableTable::addVariable(Variable* parent, ORKA::symbol_t symbol,
                                            unsigned offset)
{
    return add(parent, new RegularVariable(std::move(symbol), offset));
}

MetaVariable* VariableTable::addMetaVariable(Variable* parent, ORKA::symbol_t symbol,
                                             unsigned offset)
{
    return add(parent, new MetaVariable(std::move(symbol), offset));
}

Location* VariableTable::addLocation(Variable* parent, ORKA::symbol_t symbol, unsigned process,
                                     const LocationIdentity* location)
{
    return add(parent, new Location(std::move(symbol), process, location));
}

StaticVariable* VariableTable::addStaticVariable(Variable* parent, ORKA::symbol_t symbol,
                                                 std::string name, int min, int max)
{
    return add(parent, new StaticVariable(std::move(symbol), std::move(name), min, max));
}

DeclaredConstant* VariableTable::addDeclaredConstant(Variable* parent, ORKA::symbol_t symbol,
                                                     std::string name, int min, int max)
{
    // Reserved before the constant is created, so that the later push_back cannot fail and leave a
    // constant in the table that settling would miss.
    declaredConstants.reserve(declaredConstants.size() + 1);
    DeclaredConstant* constant =
        add(parent, new DeclaredConstant(std::move(symbol), std::move(name), min, max));
    declaredConstants.push_back(constant);
    return constant;
}

void VariableTable::settleConstants()
{
    for (DeclaredConstant* constant : declaredConstants)
        constant->settle();
    // Counts a prefix of the list: with 3 constants settled and a fourth added later, 3 < 4
    // reports an unsettled one until this runs again.
    settledCount = declaredConstants.size();
}

bool VariableTable::hasUnsettledConstants() const
{
    return settledCount < declaredConstants.size();
}

Variable* VariableTable::get(unsigned position) const
{
    assert(position < variables.size());
    return variables[position];
}

std::set<unsigned> VariableTable::extractVariables(const std::set<const Variable*>& members) const
{
    std::set<unsigned> offsets;
    for (const Variable* v : members)
        if (typeid(*v) == typeid(RegularVariable))
            offsets.insert(
                static_cast<unsigned>(static_cast<const RegularVariable*>(v)->getOffset()));
    return offsets;
}

std::set<unsigned> VariableTable::extractClocks(const std::set<const Variable*>& members) const
{
    std::set<unsigned> clocks;
    // A clock's value is its index, which does not depend on a state, hence the null state. The
    // exact type test comes first, as other kinds may read the state.
    for (const Variable* v : members)
        if (typeid(*v) == typeid(ClockVariable))
            clocks.insert(static_cast<unsigned>(v->getValue(nullptr)));
    return clocks;
}

void VariableTable::clear()
{
    for (Variable* v : variables)
        delete v;
    variables.clear();
    declaredConstants.clear();
    // Reset with the list; a stale count would make constants added after clearing look settled.
    settledCount = 0;
}

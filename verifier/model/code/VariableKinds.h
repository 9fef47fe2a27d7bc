#pragma once
#include "modellang/clockbounds.h"
#include <cstdint>
#include <string>

#include "verifier/model/code/Variable.h"

struct LocationIdentity;

// The six kinds of Variable, and the declared constants among the static
// ones. Each keeps `increment` of the base.

// A value fixed at compilation: the tree root (0), a process (its index), a
// channel (its id), a function (its code address), a reference parameter of
// a process (the index of the Variable its argument denotes), any other
// symbol of a scope (0). Not assignable.
class ConstantVariable : public Variable
{
public:
    ConstantVariable(ORKA::symbol_t symbol, int value) : Variable(std::move(symbol)), value(value)
    { }
    int getValue(const PublicState* state) const override;
    // "<index>: const <name> = <value>".
    void print(std::ostream& out) const override;

private:
    int32_t value;
};

// A clock. Its value is its clock index (the reference clock is 0); storing
// a value resets the clock on the state.
class ClockVariable : public Variable
{
public:
    ClockVariable(ORKA::symbol_t symbol, int clock) : Variable(std::move(symbol)), clock(clock) { }
    int getValue(const PublicState* state) const override;
    // Refuses values below 0 and above the largest clock constant (such a
    // bound would corrupt the zone); otherwise resets the clock to `value`.
    bool setValue(PublicState* state, int value) override;
    // The clock's name in ClockInfo::clocks.
    std::string getName() const override;

    // The largest value a clock can be reset to.
    static constexpr int32_t maxValue = MAX_CLOCK_CONSTANT;

private:
    int32_t clock;
};

// The two tables of values a state holds, each with its registry of names
// and ranges: the integers and booleans (integerInfo), the meta variables
// (metaInfo).
enum class StateTable { integers, metas };

// A value of the state: it lives at `offset` in the state's table, whose
// registry holds its range and name. One class per table, so that the
// interpreters tell the two apart by type.
template <StateTable table>
class TableVariable : public Variable
{
public:
    TableVariable(ORKA::symbol_t symbol, unsigned offset)
        : Variable(std::move(symbol)), offset(offset)
    { }
    int getValue(const PublicState* state) const override;
    // Refuses values outside the registry range, leaving the state as it is.
    bool setValue(PublicState* state, int value) override;
    // The registry name.
    std::string getName() const override;
    int getOffset() const { return static_cast<int>(offset); }

private:
    uint32_t offset;
};

// An integer or boolean of the state that is not meta.
using RegularVariable = TableVariable<StateTable::integers>;
// A meta variable.
using MetaVariable = TableVariable<StateTable::metas>;
extern template class TableVariable<StateTable::integers>;
extern template class TableVariable<StateTable::metas>;

// One location of one process: 1 on a state whose process is in it, else
// 0. Not assignable.
class Location : public Variable
{
public:
    Location(ORKA::symbol_t symbol, unsigned process, const LocationIdentity* location)
        : Variable(std::move(symbol)), process(process), location(location)
    { }
    int getValue(const PublicState* state) const override;
    // The location's name.
    std::string getName() const override;
    unsigned getProcess() const { return process; }
    const LocationIdentity* getLocation() const { return location; }

private:
    uint32_t process;
    const LocationIdentity* location;
};

// A value kept in the object for the whole model, independent of states:
// constants, containers of arrays and records, function parameters and
// locals, temporaries. Compiled code assigns it before reading it.
class StaticVariable : public Variable
{
public:
    StaticVariable(ORKA::symbol_t symbol, std::string name, int min, int max)
        : Variable(std::move(symbol)), name(std::move(name)), min(min), max(max)
    { }
    int getValue(const PublicState* state) const override;
    // Refuses values outside [min, max], keeping the old value.
    bool setValue(PublicState* state, int value) override;
    std::string getName() const override { return name; }

private:
    std::string name;
    int32_t min;
    int32_t max;
    int32_t value = 0;
};

// A constant the model declares (const int K = 10, a constant parameter of
// a process): a StaticVariable that only the model's initialisation code
// assigns, and that the type checker keeps every other write away from.
// That code gives it the same value on every run, so once it has run the
// value is settled for the model: code decoded from then on may take it as
// a literal.
class DeclaredConstant : public StaticVariable
{
public:
    using StaticVariable::StaticVariable;
    // Once settled, only the value it holds is stored again.
    bool setValue(PublicState* state, int value) override;
    // Requires the initialisation code to have run to its end.
    void settle() { settled = true; }
    bool isSettled() const { return settled; }

private:
    bool settled = false;
};

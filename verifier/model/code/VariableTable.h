#pragma once
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "base/Object.h"
#include "modellang/symbols.h"
#include "verifier/model/code/VariableKinds.h"

struct LocationIdentity;

// Every Variable of one compiled model, numbered in order of addition: the
// Variable at position i has index i, the reference bytecode uses for it.
// Position 0 is the root of the scope tree. The table owns its Variables.
//
// Each add... creates the Variable, appends it with index = size() before
// the call, makes it the last child of `parent` unless that is null, and
// returns it.
class VariableTable : public base::Object
{
public:
    VariableTable() = default;
    VariableTable(const VariableTable&) = delete;
    VariableTable& operator=(const VariableTable&) = delete;
    ~VariableTable() override { clear(); }

    ConstantVariable* addConstant(Variable* parent, ORKA::symbol_t symbol, int value);
    ClockVariable* addClock(Variable* parent, ORKA::symbol_t symbol, unsigned clock);
    RegularVariable* addVariable(Variable* parent, ORKA::symbol_t symbol, unsigned offset);
    MetaVariable* addMetaVariable(Variable* parent, ORKA::symbol_t symbol, unsigned offset);
    Location* addLocation(Variable* parent, ORKA::symbol_t symbol, unsigned process,
                          const LocationIdentity* location);
    StaticVariable* addStaticVariable(Variable* parent, ORKA::symbol_t symbol, std::string name,
                                      int min, int max);
    DeclaredConstant* addDeclaredConstant(Variable* parent, ORKA::symbol_t symbol, std::string name,
                                          int min, int max);

    unsigned size() const { return static_cast<unsigned>(variables.size()); }
    // The Variable at `position` (< size()).
    Variable* operator[](unsigned position) const { return get(position); }
    Variable* get(unsigned position) const;
    // All entries, by position: what the interpreter indexes references in.
    Variable* const* data() const { return variables.data(); }

    // The offsets of the members that are exactly RegularVariables (meta
    // variables and every other kind skipped).
    std::set<unsigned> extractVariables(const std::set<const Variable*>& members) const;
    // The clock indices of the members that are exactly ClockVariables.
    std::set<unsigned> extractClocks(const std::set<const Variable*>& members) const;

    // Settles every DeclaredConstant added so far. Requires the model's
    // initialisation code, which assigns them all, to have run to its end.
    // Constants added later stay unsettled.
    void settleConstants();
    // Some DeclaredConstant is not settled yet.
    bool hasUnsettledConstants() const;

    // Deletes every Variable and empties the table.
    void clear();

private:
    template <class Kind>
    Kind* add(Variable* parent, Kind* variable);

    std::vector<Variable*> variables;
    std::vector<DeclaredConstant*> declaredConstants;
    std::size_t settledCount = 0; // the first ones in declaredConstants
};

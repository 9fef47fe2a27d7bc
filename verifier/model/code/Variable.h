#pragma once
#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "modellang/symbols.h"

class PublicState;

// One name that compiled code can refer to: a variable of the state, a
// clock, a constant, a location, a function, a parameter, an element of an
// array or a field of a record. Its index in the model's VariableTable is
// the reference that bytecode pushes and stores. Variables also form the
// tree of scopes that the compiler resolves symbols in; the children of a
// variable are the elements or fields that the bytecode `array` indexes.
//
// The tree links do not own: the VariableTable owns every Variable.
class Variable
{
public:
    explicit Variable(ORKA::symbol_t symbol = ORKA::symbol_t()) : symbol(std::move(symbol)) { }
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;
    virtual ~Variable() = default;

    // The value on `state`. The base throws Bug "Variable::getValue() should
    // never be called.".
    virtual int getValue(const PublicState* state) const;
    // Stores `value` when it is in range and answers whether it did; a
    // refused store changes nothing. The base throws Bug
    // "Variable::setValue() should never be called.".
    virtual bool setValue(PublicState* state, int value);
    // setValue(getValue() + delta), the sum wrapping at 32 bits.
    virtual bool increment(PublicState* state, int delta);
    // The symbol's name; "" without symbol.
    virtual std::string getName() const;
    // "<index>: <name>", for debugging.
    virtual void print(std::ostream& out) const;

    uint32_t getIndex() const { return index; }
    // Set once, by the table that adds the variable.
    void setIndex(uint32_t position) { index = position; }
    const ORKA::symbol_t& getSymbol() const { return symbol; }

    // --- The scope tree. Children stand in the order they were appended.

    // Makes `child` (without parent) the last child of this variable.
    void append(Variable* child);
    int size() const { return static_cast<int>(children.size()); }
    // The n-th child from 0, null when there are not more than n; constant
    // time (the bytecode indexes arrays this way).
    Variable* getChild(unsigned n) const { return n < children.size() ? children[n] : nullptr; }
    // The first child standing for `s` (symbol identity), null when none.
    // Logarithmic in the children once there are many of them (the first
    // such lookup indexes them), so that a scope of n declarations is
    // resolved in n log n, not n^2.
    Variable* getChild(const ORKA::symbol_t& s) const;
    // getChild(s) here, else in the parent's scope, and so on outward; null
    // when not even the root has it.
    Variable* resolve(const ORKA::symbol_t& s) const;

    Variable* getParent() const { return parent; }
    Variable* getFirstChild() const { return children.empty() ? nullptr : children.front(); }
    Variable* getNextSibling() const { return nextSibling; }

private:
    uint32_t index = 0;
    ORKA::symbol_t symbol;
    Variable* nextSibling = nullptr;
    Variable* parent = nullptr;
    std::vector<Variable*> children;
    // The first child of each symbol; made by the first lookup among more
    // than `scanLimit` children, then kept up by append.
    static constexpr size_t scanLimit = 16;
    mutable std::unique_ptr<std::map<ORKA::symbol_t, Variable*>> bySymbol;
};

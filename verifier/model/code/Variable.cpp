/*
 * Gives variables their base behaviour and keeps the scope tree with its symbol lookup. Reading
 * and storing throw Bug here, so increment, which goes through both, works only where a derived
 * class overrides them. Append links a child below its parent, and resolve climbs those parent
 * links outward.
 */
#include "verifier/model/code/Variable.h"

#include <cassert>
#include <ostream>

#include "modellang/wrappingarithmetic.h"
#include "verifier/model/exceptions.h"

int Variable::getValue(const PublicState*) const
{
    throw Bug("Variable::getValue() should never be called.");
}

bool Variable::setValue(PublicState*, int)
{
    throw Bug("Variable::setValue() should never be called.");
}

bool Variable::increment(PublicState* state, int delta)
{
    return setValue(state, wrapping::plus(getValue(state), delta));
}

std::string Variable::getName() const
{
    return symbol == ORKA::symbol_t() ? std::string() : symbol.getName();
}

void Variable::print(std::ostream& out) const
{
    out << index << ": " << getName();
}

void Variable::append(Variable* child)
{
    assert(child != nullptr && child->parent == nullptr && child != this);
    children.push_back(child); // first, so that a failure links nothing
    if (bySymbol) {
        try {
            bySymbol->emplace(child->symbol, child); // an earlier child of the symbol stays
        } catch (...) {
            // Undoing the push keeps the list and the map in step; parent is still unset here, so
            // the child stays unlinked.
            children.pop_back();
            throw;
        }
    }
    child->parent = this;
    if (children.size() > 1)
        children[children.size() - 2]->nextSibling = child;
}

Variable* Variable::getChild(const ORKA::symbol_t& s) const
{
    if (!bySymbol && children.size() > scanLimit) {
        auto index = std::make_unique<std::map<ORKA::symbol_t, Variable*>>();
        // Filling in child order lets emplace keep the first child of a repeated symbol, the same
        // answer the linear scan gives.
        for (Variable* child : children)
            index->emplace(child->symbol, child);
        // Moved in only once complete, so an exception while filling leaves no partial index
        // behind.
        bySymbol = std::move(index);
    }
    if (bySymbol) {
        const auto found = bySymbol->find(s);
        return found != bySymbol->end() ? found->second : nullptr;
    }
    for (Variable* child : children)
        if (child->symbol == s)
            return child;
    return nullptr;
}

Variable* Variable::resolve(const ORKA::symbol_t& s) const
{
    for (const Variable* scope = this; scope != nullptr; scope = scope->parent)
        if (Variable* found = scope->getChild(s))
            return found;
    return nullptr;
}

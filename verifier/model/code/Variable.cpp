#include "verifier/model/code/Variable.h"

#include <cassert>
#include <ostream>

#include "verifier/model/WrappingArithmetic.h"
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
    child->parent = this;
    if (children.size() == 1)
        firstChild = child;
    else
        children[children.size() - 2]->nextSibling = child;
}

Variable* Variable::getChild(const ORKA::symbol_t& s) const
{
    for (Variable* child = firstChild; child != nullptr; child = child->nextSibling)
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

/*
 * Keeps variables in the order they were added, so an index is a position in entries, and finds
 * names by linear search.
 */
#include "verifier/model/VariableInfo.h"

#include "verifier/model/exceptions.h"

VariableInfo integerInfo;
VariableInfo metaInfo;

int VariableInfo::add(std::string name, int min, int max, int init)
{
    // Tested before the append, so a refused name leaves the table unchanged.
    if (find(name) >= 0)
        throw RuntimeError("Duplicate variables added to VariableInfo.");
    const int index = static_cast<int>(entries.size());
    entries.push_back(variable_t{min, max, init, index, std::move(name)});
    return index;
}

int VariableInfo::find(const std::string& name) const
{
    for (size_t k = 0; k < entries.size(); ++k)
        if (entries[k].name == name)
            return static_cast<int>(k);
    return -1;
}

const VariableInfo::variable_t& VariableInfo::get(unsigned index) const
{
    if (index >= entries.size())
        throw RuntimeError("Index out of range in VariableInfo.");
    return entries[index];
}

const VariableInfo::variable_t& VariableInfo::operator[](const std::string& name) const
{
    // For an unknown name find gives -1, which becomes the largest unsigned value, so get throws
    // its out-of-range error.
    return get(static_cast<unsigned>(find(name)));
}

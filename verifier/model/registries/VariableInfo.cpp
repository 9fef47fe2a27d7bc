/*
 * Stores variables in index order beside a name map, so lookups work by either key, and both
 * containers change together.
 */
#include "verifier/model/registries/VariableInfo.h"

#include "verifier/model/exceptions.h"

VariableInfo integerInfo;
VariableInfo metaInfo;

int VariableInfo::add(std::string name, int min, int max, int init)
{
    const int index = static_cast<int>(entries.size());
    // The map copies the name as its key, which leaves the original free to be moved into the
    // entry below.
    const auto [position, added] = positions.try_emplace(name, index);
    if (!added)
        throw RuntimeError("Duplicate variables added to VariableInfo.");
    try {
        entries.push_back(variable_t{min, max, init, index, std::move(name)});
    } catch (...) {
        positions.erase(position);
        throw;
    }
    return index;
}

int VariableInfo::find(const std::string& name) const
{
    const auto at = positions.find(name);
    return at == positions.end() ? -1 : at->second;
}

void VariableInfo::refuseIndex()
{
    throw RuntimeError("Index out of range in VariableInfo.");
}

const VariableInfo::variable_t& VariableInfo::operator[](const std::string& name) const
{
    // An unknown name gives -1, which becomes 4294967295 and fails the range check.
    return get(static_cast<unsigned>(find(name)));
}

/*
 * Keeps a table from filter names to factories, filled with the defaults at construction, changed
 * by addMapping and read by createObject.
 */
#include "verifier/search/FilterConfiguration.h"

#include "verifier/search/defaultFilterMappings.h"

#include <cassert>

FilterConfiguration::FilterConfiguration()
{
    for (const DefaultFilterMapping& row : defaultFilterMappings())
        addMapping(row.name, row.factory);
}

void FilterConfiguration::addMapping(const char* name, Factory factory)
{
    assert(name != nullptr);
    // For a text already in the map the old key pointer stays and only the factory changes, so the
    // text entered first must stay alive.
    factories.insert_or_assign(name, factory);
}

void FilterConfiguration::addMapping(const char* name, const char* source)
{
    assert(name != nullptr && source != nullptr);
    // Read before name is touched: name and source may be one entry.
    Factory factory = factories.try_emplace(source, nullptr).first->second;
    factories.insert_or_assign(name, factory);
}

pipeline::Connectable* FilterConfiguration::createObject(const char* name) const
{
    assert(name != nullptr);
    auto found = factories.find(name);
    if (found == factories.end() || found->second == nullptr)
        return nullptr;
    return found->second();
}

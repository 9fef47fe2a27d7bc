// The registry from which search components create their stages by name.
#pragma once
#include "base/Object.h"
#include "verifier/pipeline/Connectable.h"

#include <cstring>
#include <map>

// Maps filter names (verifier/search/filterNames.h or other static texts;
// the pointers are kept, not the texts) to factories. Names are told apart
// by their text, in strcmp order. A change of mapping reaches only the
// components created afterwards. Reference counted; the count starts at 0.
class FilterConfiguration : public base::Object
{
public:
    // Takes no arguments; returns a new component owned by the caller, or null.
    using Factory = pipeline::Connectable* (*)();

    // The default mappings (verifier/search/defaultFilterMappings.h).
    FilterConfiguration();
    ~FilterConfiguration() override = default;

    // Maps name to factory, entering the name or replacing its factory.
    // factory may be null: the name then creates nothing.
    void addMapping(const char* name, Factory factory);

    // Gives name the factory that source has now: a copy, so a later change
    // of source does not reach name. A source not yet in the map is entered
    // without a factory, and name then creates nothing.
    void addMapping(const char* name, const char* source);

    // A new component from the factory of name, owned by the caller; null
    // when name is not in the map or has no factory. Never throws on an
    // unknown name; what a factory throws reaches the caller unchanged.
    pipeline::Connectable* createObject(const char* name) const;

private:
    struct ByText
    {
        bool operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }
    };
    std::map<const char*, Factory, ByText> factories;
};

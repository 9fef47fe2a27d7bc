// Creating a stage of a known kind from the filter configuration.
#pragma once
#include "verifier/model/exceptions.h"
#include "verifier/search/FilterConfiguration.h"

// The component that name creates, as a T (for example
// pipeline::Filter<GlobalState, GlobalState>), owned by the caller. Null
// when the name creates nothing or an object of another kind; such an
// object is deleted here.
template <class T>
T* createStage(const FilterConfiguration& configuration, const char* name)
{
    pipeline::Connectable* object = configuration.createObject(name);
    if (object == nullptr)
        return nullptr;
    T* stage = dynamic_cast<T*>(object);
    if (stage == nullptr)
        delete object;
    return stage;
}

// As createStage, for a stage the search cannot run without: throws Bug
// "Search stage missing: <name>" instead of answering null.
template <class T>
T* requireStage(const FilterConfiguration& configuration, const char* name)
{
    T* stage = createStage<T>(configuration, name);
    if (stage == nullptr)
        throw Bug("Search stage missing: %s", name);
    return stage;
}

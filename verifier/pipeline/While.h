// Offers an item to a list of sinks while they accept it.
#pragma once
#include "verifier/pipeline/Filter.h"

#include <cassert>
#include <vector>

namespace pipeline {

template <class T>
class While : public Filter<T, T>
{
public:
    // Appends a sink to the list; it never replaces one. Not owned; must
    // not be null.
    void setSink(Sink<T>* sink) override
    {
        assert(sink != nullptr);
        sinks.push_back(sink);
    }

    // Offers the item to the sinks in the order they were set and stops at
    // the first refusal. True exactly when every sink accepted (so always
    // for an empty list). Later sinks see the item only if the earlier ones
    // just borrowed it.
    bool tryPut(T* item) override
    {
        for (Sink<T>* s : sinks)
            if (!s->tryPut(item))
                return false;
        return true;
    }

protected:
    std::vector<Sink<T>*> sinks;
};

} // namespace pipeline

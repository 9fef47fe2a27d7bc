// Offers an item to a second sink once a first one has accepted it.
#pragma once
#include "verifier/pipeline/Filter.h"

#include <cassert>

namespace pipeline {

template <class T>
class IfThenFork : public Filter<T, T>
{
public:
    // The first sink; replaces the previous one. Not owned.
    void setSink(Sink<T>* sink) override { first = sink; }
    // The second sink, set by the owner after construction. Not owned.
    void setSecondSink(Sink<T>* sink) { second = sink; }

    // Both sinks must be set. The first sink's refusal is the answer, and
    // the second sink is then not called; otherwise the answer is the second
    // sink's. The item goes to the second sink only after the first accepted
    // it, so a state item must be one that the first sink only borrows.
    bool tryPut(T* item) override
    {
        assert(first != nullptr && second != nullptr);
        if (!first->tryPut(item))
            return false;
        return second->tryPut(item);
    }

protected:
    Sink<T>* first = nullptr;
    Sink<T>* second = nullptr;
};

} // namespace pipeline

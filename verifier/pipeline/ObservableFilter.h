// A filter that lets an observer watch, and veto, each item it forwards.
#pragma once
#include "verifier/pipeline/AbstractFilter.h"

#include <cassert>

namespace pipeline {

template <class T>
class ObservableFilter : public AbstractFilter<T, T>
{
public:
    class Observer
    {
    public:
        // Called before the item is forwarded; false keeps it back, and the
        // filter then answers false.
        virtual bool notifyBefore(T* item)
        {
            (void)item;
            return true;
        }
        // Called with the downstream answer; the result is the filter's.
        virtual bool notifyAfter(bool accepted) { return accepted; }
        // Not virtual: an observer is never deleted through this interface.
    };

    // observer: not owned, must outlive the filter.
    explicit ObservableFilter(Observer* observer) : observer(observer)
    {
        assert(observer != nullptr);
    }

    // The downstream sink must be set. An item refused by notifyBefore stays
    // with the caller's chain: the filter neither forwards nor releases it,
    // so a refusing observer takes care of it.
    bool tryPut(T* item) override
    {
        assert(this->sink != nullptr);
        if (!observer->notifyBefore(item))
            return false;
        return observer->notifyAfter(this->sink->tryPut(item));
    }

protected:
    Observer* observer;
};

} // namespace pipeline

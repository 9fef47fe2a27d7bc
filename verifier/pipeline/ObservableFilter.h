// A filter that lets an observer watch, and veto, each item it forwards.
#pragma once
#include "verifier/pipeline/AbstractFilter.h"

#include <cassert>
#include <utility>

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

    using Item = typename Sink<T>::Item;

    // The downstream sink must be set. An item refused by notifyBefore is
    // not forwarded; an owned state then goes back with its handle.
    bool tryPut(Item item) override
    {
        assert(this->sink != nullptr);
        if (!observer->notifyBefore(peek(item)))
            return false;
        return observer->notifyAfter(this->sink->tryPut(std::forward<Item>(item)));
    }

protected:
    Observer* observer;

private:
    static T* peek(T* item) { return item; }
    template <class Handle>
    static T* peek(const Handle& item)
    {
        return item.get();
    }
};

} // namespace pipeline

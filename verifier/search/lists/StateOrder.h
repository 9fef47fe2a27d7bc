// The orders in which passed-and-waiting lists take their waiting keys.
#pragma once
#include "verifier/pipeline/Connectable.h"
#include "verifier/search/lists/Ring.h"

#include <cstddef>
#include <cstdint>
#include <utility>

class GlobalState;

// Search orders of the list factories: 0 queue (breadth-first), 1 stack
// (depth-first), 2 priority.
using order_t = int32_t;
constexpr order_t QUEUE_ORDER = 0;
constexpr order_t STACK_ORDER = 1;
constexpr order_t PRIORITY_ORDER = 2;

// Waiting entries T: a key of a state set, or a pair of a bit number and a
// key. A warm order allocates nothing per entry.
template <class T>
class StateOrder : public pipeline::Connectable
{
public:
    // s serves only to compute a priority.
    virtual void add(GlobalState* s, const T& entry) = 0;
    // Takes the next entry; false when empty.
    virtual bool remove(T& entry) = 0;
    virtual int getSize() const = 0;
    // A new empty order of the same kind, owned by the caller.
    virtual StateOrder* clone() const = 0;
    // Bytes of memory the order holds for its entries.
    virtual size_t getBytesHeld() const = 0;
};

// First in, first out.
template <class T>
class QueueOrder : public StateOrder<T>
{
public:
    void add(GlobalState*, const T& entry) override { entries.pushBack(entry); }
    bool remove(T& entry) override
    {
        if (entries.empty())
            return false;
        entry = entries.popFront();
        return true;
    }
    int getSize() const override { return static_cast<int>(entries.size()); }
    StateOrder<T>* clone() const override { return new QueueOrder(); }
    size_t getBytesHeld() const override { return entries.getBytesHeld(); }

private:
    Ring<T> entries;
};

// Last in, first out.
template <class T>
class StackOrder : public StateOrder<T>
{
public:
    void add(GlobalState*, const T& entry) override { entries.pushBack(entry); }
    bool remove(T& entry) override
    {
        if (entries.empty())
            return false;
        entry = entries.popBack();
        return true;
    }
    int getSize() const override { return static_cast<int>(entries.size()); }
    StateOrder<T>* clone() const override { return new StackOrder(); }
    size_t getBytesHeld() const override { return entries.getBytesHeld(); }

private:
    Ring<T> entries;
};

using KeyOrder = StateOrder<const void*>;
using BitKeyOrder = StateOrder<std::pair<unsigned, const void*>>;

// The order by a priority function of the states.
#pragma once
#include "verifier/pipeline/keys.h"
#include "verifier/search/lists/StateOrder.h"

#include <cassert>
#include <cstdlib>
#include <map>

// Entries of the smallest priority come out first; within one priority the
// newest first, unless randomised: then an entry goes to the back instead
// when lrand48() is odd. PRIORITYFUNCTION (int (*)(const GlobalState*))
// sets the priority function, needed before the first add; RANDOMISE (any
// pointer, non-null true) the randomise flag. Each new priority value
// allocates its list; no part of the system sets a priority function.
template <class T>
class PriorityOrder : public StateOrder<T>
{
public:
    using PriorityFunction = int (*)(const GlobalState*);

    void setProperty(const int* key, const void* value) override
    {
        if (key == pipeline::PRIORITYFUNCTION_KEY)
            priority = pipeline::PRIORITYFUNCTION_KEY.read(value);
        else if (key == pipeline::RANDOMISE_KEY)
            randomise = pipeline::RANDOMISE_KEY.read(value) != nullptr;
    }

    void add(GlobalState* s, const T& entry) override
    {
        assert(priority != nullptr);
        Ring<T>& ring = lists[priority(s)];
        ++count;
        if (randomise && (lrand48() & 1))
            ring.pushBack(entry);
        else
            ring.pushFront(entry);
    }
    bool remove(T& entry) override
    {
        if (lists.empty())
            return false;
        auto first = lists.begin();
        entry = first->second.popFront();
        if (first->second.empty())
            lists.erase(first);
        --count;
        return true;
    }
    int getSize() const override { return count; }
    // Without priority function, not randomised.
    StateOrder<T>* clone() const override { return new PriorityOrder(); }
    // A tree node per priority (its pair and about four words of links),
    // with its ring.
    size_t getBytesHeld() const override
    {
        size_t bytes =
            lists.size() * (sizeof(typename decltype(lists)::value_type) + 4 * sizeof(void*));
        for (const auto& list : lists)
            bytes += list.second.getBytesHeld();
        return bytes;
    }

private:
    int count = 0;
    std::map<int, Ring<T>> lists;
    PriorityFunction priority = nullptr;
    bool randomise = false;
};

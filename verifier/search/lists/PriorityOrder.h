// The order by a priority function of the states.
#pragma once
#include "verifier/pipeline/keys.h"
#include "verifier/search/lists/StateOrder.h"

#include <cassert>
#include <cstdlib>
#include <vector>

// Entries of the smallest priority come out first; within one priority the
// newest first, unless randomised: then an entry goes to the back instead
// when lrand48() is odd. PRIORITYFUNCTION (int (*)(const GlobalState*))
// sets the priority function, needed before the first add; RANDOMISE (any
// pointer, non-null true) the randomise flag.
//
// One ring per priority that has entries, kept by falling priority so that
// the smallest is taken from the back; a ring that empties is kept for the
// next new priority, so a warm order allocates nothing. A new priority
// costs a walk over the priorities with entries from the smallest: for the
// depth of a search in levels (the shortest-trace order) that is one or two,
// for the elapsed time (the fastest-trace order) the waiting times below the
// new one.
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
        Ring<T>& ring = ringOf(priority(s));
        ++count;
        if (randomise && (lrand48() & 1))
            ring.pushBack(entry);
        else
            ring.pushFront(entry);
    }
    bool remove(T& entry) override
    {
        if (levels.empty())
            return false;
        const size_t smallest = levels.back().ring;
        entry = rings[smallest].popFront();
        if (rings[smallest].empty()) {
            levels.pop_back();
            spare.push_back(smallest);
        }
        --count;
        return true;
    }
    int getSize() const override { return count; }
    // Without priority function, not randomised.
    StateOrder<T>* clone() const override { return new PriorityOrder(); }
    // The rings, in use or kept, and the two index arrays.
    size_t getBytesHeld() const override
    {
        size_t bytes = levels.capacity() * sizeof(Level) + rings.capacity() * sizeof(Ring<T>) +
            spare.capacity() * sizeof(size_t);
        for (const Ring<T>& ring : rings)
            bytes += ring.getBytesHeld();
        return bytes;
    }

private:
    struct Level
    {
        int priority;
        size_t ring; // index into rings
    };

    Ring<T>& ringOf(int p)
    {
        // From the smallest priority up: a new one goes behind every larger.
        size_t at = levels.size();
        while (at > 0 && levels[at - 1].priority < p)
            --at;
        if (at > 0 && levels[at - 1].priority == p)
            return rings[levels[at - 1].ring];
        size_t ring;
        if (spare.empty()) {
            ring = rings.size();
            rings.emplace_back();
        } else {
            ring = spare.back();
            spare.pop_back();
        }
        levels.insert(levels.begin() + static_cast<std::ptrdiff_t>(at), Level{p, ring});
        return rings[ring];
    }

    int count = 0;
    std::vector<Level> levels; // the priorities with entries, the largest first
    std::vector<Ring<T>> rings;
    std::vector<size_t> spare; // rings without entries
    PriorityFunction priority = nullptr;
    bool randomise = false;
};

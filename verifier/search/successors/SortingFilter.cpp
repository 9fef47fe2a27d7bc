#include "verifier/search/successors/SortingFilter.h"

#include "verifier/model/state/GlobalState.h"

#include <cassert>
#include <cstdlib>

pipeline::Connectable* RandomSortingFilter::newInstance()
{
    return new RandomSortingFilter;
}

RandomSortingFilter::~RandomSortingFilter()
{
    for (Transition& successor : collected)
        successor.state->release();
}

bool RandomSortingFilter::tryPut(Transition* successor)
{
    collected.push_back(*successor);
    return true;
}

bool RandomSortingFilter::notifyAfter(bool)
{
    assert(sink != nullptr);
    size_t n = collected.size();
    // j < i, so every position takes an element from another one.
    for (size_t i = 1; i < n; ++i) {
        size_t j = static_cast<size_t>(lrand48()) % i;
        std::swap(collected[i], collected[j]);
    }
    size_t offered = 0;
    try {
        for (; offered < n; ++offered) {
            Transition successor = collected[offered];
            sink->tryPut(&successor);
        }
    } catch (...) {
        // The one being offered already belonged to the downstream.
        for (size_t k = offered + 1; k < n; ++k)
            collected[k].state->release();
        collected.clear();
        throw;
    }
    collected.clear();
    return true;
}

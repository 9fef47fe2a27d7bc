#include "verifier/search/successors/SortingFilter.h"

#include "base/ScopeGuard.h"
#include "verifier/model/state/GlobalState.h"

#include <cassert>
#include <cstdlib>
#include <utility>

pipeline::Connectable* RandomSortingFilter::newInstance()
{
    return new RandomSortingFilter;
}

bool RandomSortingFilter::tryPut(Transition* successor)
{
    collected.emplace_back(OwnedState(successor->state), successor->edges);
    return true;
}

bool RandomSortingFilter::notifyAfter(bool)
{
    assert(sink != nullptr);
    // Whatever is not offered yet goes back with the collection, also when
    // the downstream throws.
    const base::ScopeGuard empty([this] { collected.clear(); });
    size_t n = collected.size();
    // j < i, so every position takes an element from another one.
    for (size_t i = 1; i < n; ++i) {
        size_t j = static_cast<size_t>(lrand48()) % i;
        std::swap(collected[i], collected[j]);
    }
    for (auto& [state, edges] : collected) {
        Transition successor(state.release(), edges);
        sink->tryPut(&successor);
    }
    return true;
}

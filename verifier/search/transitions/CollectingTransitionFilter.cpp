/*
 * Gathers a state's transitions completely before putTransitions handles them, with one collection
 * per nesting depth. tryPut opens a scope that raises the depth, explore fills the newest
 * collection through defer, and the scope empties it on every way out.
 */
#include "verifier/search/transitions/CollectingTransitionFilter.h"

#include "verifier/model/state/OwnedState.h"

#include <cassert>

namespace {

// Frees the edge copies of a collection, empties it and leaves the depth.
class CollectionScope
{
public:
    CollectionScope(std::deque<ActionTransition>& collection, size_t& depth)
        : collection(collection), depth(depth)
    {
        // Depth counts the collections in use, so the newest one is at depth - 1 and a nested put
        // takes the next slot.
        ++depth;
    }
    ~CollectionScope()
    {
        for (ActionTransition& transition : collection)
            transition.free();
        collection.clear();
        --depth;
    }
    CollectionScope(const CollectionScope&) = delete;
    CollectionScope& operator=(const CollectionScope&) = delete;

private:
    std::deque<ActionTransition>& collection;
    size_t& depth;
};

} // namespace

bool CollectingTransitionFilter::tryPut(OwnedState&& state)
{
    assert(state && sink != nullptr);
    // The deques sit behind pointers, so references held by outer puts stay valid when a nested
    // put grows the vector.
    if (depth == collections.size())
        collections.push_back(std::make_unique<std::deque<ActionTransition>>());
    CollectionScope scope(*collections[depth], depth);
    explore(state.get());
    // Called with an empty collection too, for instance after pruning, since putTransitions is
    // what releases the state.
    putTransitions(state.release());
    return true;
}

void CollectingTransitionFilter::defer(GlobalState*, const Edge** edges)
{
    newestCollection().emplace_back(edges);
}

std::deque<ActionTransition>& CollectingTransitionFilter::newestCollection()
{
    assert(depth > 0);
    return *collections[depth - 1];
}

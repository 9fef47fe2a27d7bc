// Filters that collect the successors of one explored state and forward
// them in another order once the transition filter has finished with it.
#pragma once
#include "verifier/model/state/OwnedState.h"
#include "verifier/pipeline/AbstractFilter.h"
#include "verifier/pipeline/ObservableFilter.h"
#include "verifier/search/transitions/Transition.h"

#include <utility>
#include <vector>

class GlobalState;

// The observer of the search's observable entry: notifyAfter marks the end
// of one explored state.
class SortingFilter : public pipeline::AbstractFilter<Transition, Transition>,
                      public pipeline::ObservableFilter<GlobalState>::Observer
{ };

// Forwards the successors of each state as a random cycle of their
// collection order (lrand48), for the random depth-first order.
class RandomSortingFilter : public SortingFilter
{
public:
    // A new filter without sink, owned by the caller.
    static pipeline::Connectable* newInstance();

    // Keeps the item; the state now belongs to the filter. True.
    bool tryPut(Transition* successor) override;
    // The sink is set. Shuffles the collected items (n - 1 draws of lrand48
    // for n >= 2, none otherwise), offers each downstream in the new order
    // whatever the answers, empties the collection and answers true. When
    // the downstream throws, the states not yet offered go back to the pool
    // and the exception passes.
    bool notifyAfter(bool transitionsAnswer) override;

    size_t collectedCount() const { return collected.size(); }

private:
    // Reused from state to state.
    std::vector<std::pair<OwnedState, ConstEdgeArray>> collected;
};

// Running reachability searches over NetworkSpec models the way the model
// checker drives them: keys in its order, lists from a factory per
// representation and order, goals as conditions over the state.
#pragma once
#include "base/Pointer.h"
#include "verifier/model/conditions/TCTLExpression.h"
#include "verifier/model/tests/support/SystemFixture.h"
#include "verifier/pipeline/Sink.h"
#include "verifier/search/FilterConfiguration.h"
#include "verifier/search/ReachabilityFilter.h"
#include "verifier/search/extrapolation/NormalisationInfo.h"
#include "verifier/search/lists/StateOrder.h"
#include "verifier/search/traces/TraceStore.h"

#include <functional>
#include <memory>
#include <vector>

namespace harness {

using StatePredicate = std::function<bool(const GlobalState*)>;

// An atomic condition that holds where the predicate does (never tightens
// the zone).
base::Pointer<TCTLExpression> goal(StatePredicate predicate);

// The discrete part a search state shows: local location of each process,
// then the integer values.
std::vector<int32_t> discreteOf(const fixture::SystemFixture& model, const GlobalState* state);

// Records the discrete part of every state it is given; sends STOP to the
// owner once stopWhen holds (when set).
class GoalSink : public pipeline::Sink<GlobalState&>
{
public:
    GoalSink(const fixture::SystemFixture& model) : model(model) { }
    bool tryPut(GlobalState& state) override;

    pipeline::Connectable* owner = nullptr;
    StatePredicate stopWhen;
    std::vector<std::vector<int32_t>> seen;
    // The trace-store entry of each state seen (-1 without a store).
    std::vector<int> traceIndices;

private:
    const fixture::SystemFixture& model;
};

// Counts what it is given; keeps and changes nothing.
template <class T>
class CountingSink : public pipeline::Sink<T>
{
public:
    bool tryPut(typename pipeline::Sink<T>::Item) override
    {
        ++count;
        return true;
    }
    long count = 0;
};

struct SearchOptions
{
    order_t order = QUEUE_ORDER;
    int representation = 0; // 0 zones, 1 zones kept reduced, 2 bit-state, 3 convex hulls
    int32_t reduction = 0;  // spaceOpt
    bool reuse = false;
    bool trace = false; // record traces in a MemoryTraceStore
};

// The list factory of the options (a plain function, as the key carries).
PassedWaitingList* (*listFactory(const SearchOptions& options))();

// A reachability filter over the model, keyed and prepared as the model
// checker does it, with its goal and sink.
class Search
{
public:
    Search(const fixture::SystemFixture& model, const SearchOptions& options,
           base::Pointer<TCTLExpression> property,
           const FilterConfiguration& configuration = FilterConfiguration());
    ~Search();

    // A search from the model's initial state (every process at its initial
    // location, zero zone).
    void run();
    // A search with a null initial state.
    void resume();

    ReachabilityFilter& filter() { return *search; }
    // Null without SearchOptions::trace.
    const base::Pointer<TraceStore>& traces() const { return store; }
    GoalSink sink;

private:
    const fixture::SystemFixture& model;
    std::unique_ptr<ReachabilityFilter> search;
    base::Pointer<TCTLExpression> property;
    NormalisationInfo propertyBounds;
    base::Pointer<TraceStore> store;
};

} // namespace harness

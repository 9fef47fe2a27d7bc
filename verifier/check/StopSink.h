#pragma once
#include "verifier/pipeline/Connectable.h"
#include "verifier/pipeline/Sink.h"

class GlobalState;

// The end of a reachability search: keeps a copy of the goal state it is
// given and tells the search (its owner) to stop.
class StopSink : public pipeline::Sink<GlobalState&>
{
public:
    // No cost bound before any goal.
    static constexpr int NO_COST = 1073741823;

    // owner: not null, outlives the sink. costFunction may be null. Sends
    // MINCOST with &cost (NO_COST) to the owner, so that the search starts
    // without a bound.
    StopSink(pipeline::Connectable* owner, int (*costFunction)(const GlobalState*));
    // Releases the kept copy.
    ~StopSink() override;

    // The first goal wins: keeps a copy of s (its cost too, with a cost
    // function) and sends STOP. The search finishes the state in hand after
    // STOP, so further goals may arrive; they are ignored. s stays the
    // caller's. Always true.
    bool tryPut(GlobalState& state) override;

    // The kept copy (the sink's), null until a goal arrived.
    const GlobalState* getFound() const { return found; }
    int getCost() const { return cost; }

protected:
    GlobalState* found = nullptr;
    int cost = NO_COST;
    pipeline::Connectable* owner;
    int (*costFunction)(const GlobalState*);
};

// Keeps the cheapest goal state and lets the search run on: each cheaper
// goal lowers the bound the owner prunes with.
class MinCostSink : public StopSink
{
public:
    // costFunction not null.
    MinCostSink(pipeline::Connectable* owner, int (*costFunction)(const GlobalState*));

    // When s is cheaper than the kept state: its cost becomes the bound
    // (MINCOST sent to the owner) and its copy replaces the kept one.
    // Never sends STOP. s stays the caller's. Always true.
    bool tryPut(GlobalState& state) override;
};

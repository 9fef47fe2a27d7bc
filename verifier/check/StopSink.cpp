/*
 * Both sinks end a reachability pipeline by keeping a reference to a copy of a goal state and
 * reporting to the owner through property keys; one stops at the first goal, the other keeps
 * improving on it.
 */
#include "verifier/check/StopSink.h"

#include <cassert>

#include "verifier/model/state/GlobalState.h"
#include "verifier/pipeline/keys.h"

StopSink::StopSink(pipeline::Connectable* owner, int (*costFunction)(const GlobalState*))
    : owner(owner), costFunction(costFunction)
{
    assert(owner != nullptr);
    pipeline::MINCOST_KEY.send(owner, &cost);
}

StopSink::~StopSink()
{
    if (found != nullptr)
        found->release();
}

bool StopSink::tryPut(GlobalState& state)
{
    GlobalState* s = &state;
    if (found != nullptr)
        return true;
    found = s->copy();
    if (costFunction != nullptr)
        cost = costFunction(s);
    const bool stop = true;
    pipeline::STOP_KEY.send(owner, &stop);
    return true;
}

MinCostSink::MinCostSink(pipeline::Connectable* owner, int (*costFunction)(const GlobalState*))
    : StopSink(owner, costFunction)
{
    assert(costFunction != nullptr);
}

bool MinCostSink::tryPut(GlobalState& state)
{
    GlobalState* s = &state;
    const int c = costFunction(s);
    // A tie keeps the earlier state: with 7 kept, another goal of cost 7 changes nothing, while
    // one of cost 5 replaces it.
    if (c >= cost)
        return true;
    cost = c;
    pipeline::MINCOST_KEY.send(owner, &cost);
    if (found != nullptr)
        found->release();
    found = s->copy();
    return true;
}

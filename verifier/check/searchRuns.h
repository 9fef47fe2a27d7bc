// The runs of searches that the model checker and its first pass both make.
#pragma once
#include <cstddef>
#include <memory>

#include "verifier/search/FilterConfiguration.h"
#include "verifier/search/ReachabilityFilter.h"

class GlobalState;
class LeadsToChecker;
class LivenessChecker;
class NormalisationInfo;
class System;
class TCTLExpression;
class TraceStore;

// The outcome of a liveness or leads-to search: found, and the trace
// indices where the infinite part begins and ends (-1: none).
struct SearchWitness
{
    bool found = false;
    int first = -1;
    int second = -1;
};

// A reachability search of configuration's stages over the list factory's
// lists, given what it keeps for its whole life: reuse (REUSE), system and
// traceStore (null: untraced). Throws as createReachabilityFilter.
std::unique_ptr<ReachabilityFilter> newReachabilityFilter(FilterConfiguration& configuration,
                                                          bool reuse, System* system,
                                                          TraceStore* traceStore);

// Runs one liveness or leads-to search to its first witness: sends the
// checker the list factory's passed list, system, store, bounds, condition
// and passedSize, prepares it, puts root (null for the leads-to search:
// on from the reachability search's waiting states) and unprepares it,
// also when the search throws (the exception then passes on). bytes: what
// the checker held at the end, set only when the search returned. Every
// pointer is borrowed for the call.
SearchWitness runToWitness(LivenessChecker& checker, System* system, TraceStore* store,
                           NormalisationInfo* bounds, TCTLExpression* condition,
                           const int* passedSize, GlobalState* root, size_t& bytes);
SearchWitness runToWitness(LeadsToChecker& checker, System* system, TraceStore* store,
                           NormalisationInfo* bounds, TCTLExpression* condition,
                           const int* passedSize, GlobalState* root, size_t& bytes);

#pragma once
#include <utility>

#include "verifier/check/liveness/LivenessChecker.h"
#include "verifier/pipeline/CompoundFilter.h"
#include "verifier/pipeline/Filter.h"
#include "verifier/search/FilterConfiguration.h"
#include "verifier/search/ReachabilityFilter.h"

class GlobalState;

// Decides p --> q: a reachability search for the states that satisfy p
// hands each of them to a liveness search for a path on which not q holds
// for ever; the first such witness, sent to the sink, refutes the property.
// Both searches share the trace store, so a witness's tail runs from the
// initial state through the reachability path. States whose exploration
// ended without a witness stay passed for the later p-states.
// Keys: EXPRESSION (the OrExpr of p and q: p goes to the reachability
// search, not q to the liveness search); every other key reaches the
// reachability search first, then the liveness search.
class LeadsToChecker : public pipeline::CompoundFilter<GlobalState&, std::pair<int, int>>
{
public:
    // reach: the model checker's reachability filter, not owned; it must
    // outlive the runs of this checker.
    LeadsToChecker(ReachabilityFilter* reach, const FilterConfiguration& configuration);

    // EXPRESSION that is not a disjunction throws Bug "Leads-to condition
    // is not a disjunction".
    void setProperty(const int* key, const void* value) override;
    // The sink set. Puts the liveness search behind the reachability search
    // and the sink behind the liveness search, then prepares both.
    void prepare() override;
    // Unprepares both, then disconnects the reachability search from the
    // liveness search, which it outlives.
    void unprepare() override;
    // Runs the reachability search from the root (borrowed) and answers
    // its answer.
    bool tryPut(GlobalState& root) override;
    // As tryPut, on from the states the reachability search left waiting.
    bool resume();

    LivenessChecker& getLiveness() { return *liveness; }
    // The liveness part; the reachability list is its owner's to count.
    size_t getBytesHeld() const { return liveness->getBytesHeld(); }

private:
    ReachabilityFilter* reach;
    LivenessChecker* liveness;
};

// A new LeadsToChecker over reach, owned by the caller.
LeadsToChecker* createLeadsToChecker(ReachabilityFilter* reach,
                                     const FilterConfiguration& configuration);

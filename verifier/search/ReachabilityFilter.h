// The forward search over a passed-and-waiting list.
#pragma once
#include "base/Pointer.h"
#include "verifier/model/network/System.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/pipeline/CompoundFilter.h"
#include "verifier/pipeline/ObservableFilter.h"
#include "verifier/search/ExploredStateFeed.h"
#include "verifier/search/FilterConfiguration.h"
#include "verifier/search/lists/PassedWaitingList.h"
#include "verifier/search/query/QueryFilter.h"
#include "verifier/search/successors/ExpansionFilter.h"
#include "verifier/search/successors/SortingFilter.h"
#include "verifier/search/successors/SuccessorToGlobalStateFilter.h"
#include "verifier/search/transitions/Transition.h"

class GlobalState;

// Lends each state to the list, then hands it to the next stage (the query
// filter) when the list took it as new.
class ReachabilityFork : public pipeline::Sink<GlobalState>
{
public:
    // Neither is owned; both must be set before the first put.
    void setSinks(PassedWaitingList* list, pipeline::Sink<GlobalState>* next);
    // True when the list took the state as new (then the next stage has
    // it); otherwise false, and the state goes back to its pool.
    bool tryPut(OwnedState&& state) override;

private:
    PassedWaitingList* list = nullptr;
    pipeline::Sink<GlobalState>* next = nullptr;
};

// Takes states from the list, sends each through
//   [observable entry] -> transition -> [progress, unless silent] ->
//   new-successor -> [sorting] -> [trace-store, when tracing] -> delay ->
//   successor-to-state -> [clock-reduction] -> [extrapolation] -> fork,
// and each state the list takes as new goes on to the query filter, which
// lends it (or its pieces) to the owner's sink (with QUERY_EXPLORED set: each state taken from the list,
// before its transitions; with an explored-state feed besides, after them,
// the feed's stages around new-successor). Stages are asked for by name at construction and deleted
// with the filter, as is the list.
// Keys (handled here, then passed to every part): STOP sets the stop flag;
// SILENT, REUSE, QUERY_EXPLORED copy the bool; SYSTEM (counted); PWLISTFACTORY creates the
// list once and sends PWLIST with it first; TRACESTORE: tracing when not
// null.
class ReachabilityFilter : public pipeline::CompoundFilter<GlobalState&, GlobalState&>
{
public:
    // The configuration is only read here.
    explicit ReachabilityFilter(const FilterConfiguration& configuration);
    ~ReachabilityFilter() override;

    void setProperty(const int* key, const void* value) override;
    // Wires the chain, then prepares the parts. Throws Bug "Search stage
    // missing: <name>" when the list, the system, the sink, the transition,
    // successor, delay or extrapolation stage is absent.
    void prepare() override;
    // Passes unprepare to the parts and the list.
    void unprepare() override;
    // Prepared. Runs one search from a copy of initial (the caller keeps
    // it; the list is cleared first) and answers true. Ends when the list
    // is empty or a sink sent STOP; the state in hand is finished first.
    bool tryPut(GlobalState& initial) override;
    // As tryPut, from the states left waiting by the last search, after the
    // kept states went through the expansion when reuse is set.
    bool resume();

    PassedWaitingList* getPassedWaitingList() const { return list; }

private:
    // Explores the states of the list until it is empty or STOP came.
    void explore();

    PassedWaitingList* list = nullptr;
    base::Pointer<System> system;
    bool silent = true;
    bool reuse = false;
    bool queryExplored = false;
    pipeline::Sink<GlobalState>* entry = nullptr;
    ExpansionFilter* activeExpansion = nullptr;
    bool stop = false;

    pipeline::Filter<Transition, Transition>* successorFilter = nullptr;
    pipeline::Filter<Transition, Transition>* progressFilter = nullptr;
    pipeline::Filter<Transition, Transition>* traceStoreFilter = nullptr;
    pipeline::Filter<Transition, Transition>* delayFilter = nullptr;
    SuccessorToGlobalStateFilter* toStateFilter = nullptr;
    ExpansionFilter* expansionFilter = nullptr;
    pipeline::Filter<GlobalState, Transition>* transitionFilter = nullptr;
    pipeline::Filter<GlobalState, GlobalState>* extrapolationFilter = nullptr;
    QueryFilter* queryFilter = nullptr;
    pipeline::Filter<GlobalState, GlobalState>* clockReductionFilter = nullptr;
    pipeline::ObservableFilter<GlobalState>* observableEntry = nullptr;
    bool tracing = false;
    SortingFilter* sortingFilter = nullptr;
    ReachabilityFork* fork = nullptr;
    pipeline::Sink<GlobalState>* discard = nullptr; // of the fork, under QUERY_EXPLORED
    ExploredStateFeed* feed = nullptr;              // optional
    bool feeding = false;                           // the feed is wired (QUERY_EXPLORED)
};

// A new ReachabilityFilter from the configuration, owned by the caller.
ReachabilityFilter* createReachabilityFilter(const FilterConfiguration& configuration);

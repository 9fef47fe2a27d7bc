/*
 * Runs a forward search as a loop through the list: explore takes a waiting state out, rebuilds it
 * and sends it into the chain of stages, and the fork at the end of the chain offers the resulting
 * states to the list again. Properties come first, then prepare checks and wires the stages, and
 * then tryPut starts a search or resume continues one. A STOP arriving through setProperty during
 * the search sets a flag that the loops read between states.
 */
#include "verifier/search/ReachabilityFilter.h"

#include "base/ScopeGuard.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/network/ConstEdgeArray.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/pipeline/keys.h"
#include "verifier/pipeline/wire.h"
#include "verifier/search/filterNames.h"
#include "verifier/search/stages.h"
#include "verifier/search/successors/DeallocationSink.h"

#include <cassert>
#include <memory>
#include <utility>

void ReachabilityFork::setSinks(PassedWaitingList* list, pipeline::Sink<GlobalState>* next)
{
    this->list = list;
    this->next = next;
}

bool ReachabilityFork::tryPut(OwnedState&& state)
{
    assert(list != nullptr && next != nullptr);
    if (!list->tryPut(*state.get()))
        return false;
    // The answer of the next stage is dropped: true says only that the list took the state as new.
    next->tryPut(std::move(state));
    return true;
}

ReachabilityFilter::ReachabilityFilter(const FilterConfiguration& configuration)
{
    using StateFilter = pipeline::Filter<GlobalState, GlobalState>;
    using SuccessorFilter = pipeline::Filter<Transition, Transition>;

    clockReductionFilter =
        parts.own(createStage<StateFilter>(configuration, CLOCK_REDUCTION_FILTER));
    extrapolationFilter = parts.own(createStage<StateFilter>(configuration, NORMALISATION_FILTER));
    expansionFilter = parts.own(createExpansionFilter());
    delayFilter = parts.own(createStage<SuccessorFilter>(configuration, DELAY_FILTER));
    queryFilter = parts.own(dynamic_cast<QueryFilter*>(createQueryFilter()));
    successorFilter = parts.own(createStage<SuccessorFilter>(configuration, NEW_SUCCESSOR_FILTER));
    transitionFilter = parts.own(createStage<pipeline::Filter<GlobalState, Transition>>(
        configuration, NEW_TRANSITION_FILTER));
    progressFilter = parts.own(createStage<SuccessorFilter>(configuration, PROGRESS_FILTER));
    traceStoreFilter = parts.own(createStage<SuccessorFilter>(configuration, TRACESTORE_FILTER));
    fork = parts.own(new ReachabilityFork());
    discard = parts.own(new DeallocationSink());
    toStateFilter = parts.own(
        dynamic_cast<SuccessorToGlobalStateFilter*>(createSuccessorToGlobalStateFilter()));
    sortingFilter = parts.own(createStage<SortingFilter>(configuration, SORTING_FILTER));
    feed = parts.own(createStage<ExploredStateFeed>(configuration, EXPLORED_STATE_FEED));
    // The observable entry exists only together with a sorting stage; without one, prepare makes
    // the transition stage the entry.
    if (sortingFilter != nullptr) {
        observableEntry = parts.own(new pipeline::ObservableFilter<GlobalState>(sortingFilter));
    }
}

ReachabilityFilter::~ReachabilityFilter()
{
    system = nullptr;
    parts.clear();
    // The list sits before every stage: it goes last.
    delete list;
}

void ReachabilityFilter::setProperty(const int* key, const void* value)
{
    if (key == pipeline::STOP_KEY)
        stop = true;
    else if (key == pipeline::SILENT_KEY)
        silent = *pipeline::SILENT_KEY.read(value);
    else if (key == pipeline::REUSE_KEY)
        reuse = *pipeline::REUSE_KEY.read(value);
    else if (key == pipeline::QUERY_EXPLORED_KEY)
        queryExplored = *pipeline::QUERY_EXPLORED_KEY.read(value);
    else if (key == pipeline::SYSTEM_KEY)
        system = pipeline::SYSTEM_KEY.read(value);
    else if (key == pipeline::PWLISTFACTORY_KEY) {
        // Only the first factory that yields a list counts; a later one does not replace the list.
        if (list == nullptr) {
            auto factory = pipeline::PWLISTFACTORY_KEY.read(value);
            list = factory();
            if (list != nullptr)
                pipeline::PWLIST_KEY.send(this, list);
        }
    } else if (key == pipeline::TRACESTORE_KEY)
        tracing = pipeline::TRACESTORE_KEY.read(value) != nullptr;

    parts.setProperty(key, value);
    // The list is not among the parts, so it must be given each property separately, as it is with
    // prepare and unprepare.
    if (list != nullptr)
        list->setProperty(key, value);
}

void ReachabilityFilter::prepare()
{
    // All checks come before the wiring, so a Bug thrown here leaves the earlier connections
    // untouched. The progress, trace-store, sorting and clock-reduction stages are not checked,
    // because wire leaves out a null stage.
    if (list == nullptr)
        throw Bug("Search stage missing: %s", "passed-waiting-list");
    if (!system)
        throw Bug("Search stage missing: %s", "system");
    if (sink == nullptr)
        throw Bug("Search stage missing: %s", "sink");
    if (transitionFilter == nullptr)
        throw Bug("Search stage missing: %s", NEW_TRANSITION_FILTER);
    if (successorFilter == nullptr)
        throw Bug("Search stage missing: %s", NEW_SUCCESSOR_FILTER);
    if (delayFilter == nullptr)
        throw Bug("Search stage missing: %s", DELAY_FILTER);
    if (extrapolationFilter == nullptr)
        throw Bug("Search stage missing: %s", NORMALISATION_FILTER);

    if (observableEntry != nullptr) {
        entry = observableEntry;
        observableEntry->setSink(transitionFilter);
    } else
        entry = transitionFilter;

    feeding = feed != nullptr && queryExplored;
    // Null arguments drop out of the chain: when silent, without feed, sorting or tracing, the
    // transition stage is connected straight to the successor stage and that one straight to the
    // delay stage.
    pipeline::wire(transitionFilter, silent ? nullptr : progressFilter,
                   feeding ? feed->beforeSuccessors() : nullptr, successorFilter,
                   feeding ? feed->afterSuccessors() : nullptr, sortingFilter,
                   tracing ? traceStoreFilter : nullptr, delayFilter, toStateFilter,
                   clockReductionFilter, extrapolationFilter, fork);
    // With queryExplored set, explore tests each state when it is taken from the list. New states
    // are then only released here, as they would otherwise be tested twice.
    fork->setSinks(list, queryExplored ? discard : queryFilter);
    queryFilter->setSink(sink);

    // The expansion has a path of its own to the query filter, past the fork: the states it is fed
    // come from the list, which would not take them as new.
    if (reuse) {
        activeExpansion = expansionFilter;
        expansionFilter->setSink(queryFilter);
    } else
        activeExpansion = nullptr;

    parts.prepare();
    list->prepare();
}

void ReachabilityFilter::unprepare()
{
    parts.unprepare();
    if (list != nullptr)
        list->unprepare();
}

bool ReachabilityFilter::tryPut(GlobalState& initial)
{
    assert(entry != nullptr && list != nullptr && system);
    stop = false;
    // States left from an earlier search would otherwise count as already seen.
    list->clear();
    // No edge led to the initial state, so it gets an empty edge array and enters at the delay
    // stage, past the transition and successor stages. From there it reaches the list like any
    // successor, and explore finds it waiting.
    Transition start(initial.copy(), ConstEdgeArray::empty());
    start.state->saveFlag = 1;
    delayFilter->tryPut(&start);
    explore();
    return true;
}

bool ReachabilityFilter::resume()
{
    assert(entry != nullptr && list != nullptr && system);
    stop = false;
    // Unlike tryPut, this keeps the list as it is. The stored states go through the expansion
    // before the waiting ones are explored, and a STOP during the expansion also keeps explore
    // from taking any state.
    if (activeExpansion != nullptr) {
        std::unique_ptr<pipeline::Source<GlobalStateReference*>> stored(list->enumerate());
        GlobalStateReference* reference = nullptr;
        while (stored && !stop && stored->tryGet(&reference))
            activeExpansion->tryPut(reference);
    }
    explore();
    return true;
}

void ReachabilityFilter::explore()
{
    GlobalStateReference* reference = nullptr;
    // The flag is read before the list is asked, so after a STOP no further state is taken out and
    // the rest stays waiting for resume.
    while (!stop && list->tryGet(&reference)) {
        OwnedState state(GlobalState::create(system.get()));
        // The state is written out before the reference is released; the reference must not be
        // used after that.
        reference->writeTo(state.get());
        reference->release(state->saveFlag == 0);
        if (feeding) {
            // The feed makes the test from the state's own transitions.
            OwnedState tested(state->copy());
            // The copy was made before the chain takes the state over, and the feed hears of it
            // before the first transition arrives.
            feed->exploring(tested.get());
            // Runs at the end of this round, also when a stage throws, so that the feed does not
            // hold on to a state that is gone.
            const base::ScopeGuard done([this] { feed->explored(); });
            entry->tryPut(std::move(state));
            // The test comes after the transitions here, so a STOP it causes takes effect at the
            // loop condition, with the successors already in the list.
            queryFilter->tryPut(std::move(tested));
            continue;
        }
        if (queryExplored) {
            // The query filter consumes what it is given and may narrow its zone, so it gets a
            // copy and the transitions start from the unchanged state.
            queryFilter->tryPut(OwnedState(state->copy()));
            if (stop)
                break; // the goal is met: its transitions are not wanted
        }
        entry->tryPut(std::move(state));
    }
}

ReachabilityFilter* createReachabilityFilter(const FilterConfiguration& configuration)
{
    return new ReachabilityFilter(configuration);
}

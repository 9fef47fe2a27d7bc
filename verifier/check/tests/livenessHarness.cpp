/*
 * Runs a liveness or leads-to check on hand-assembled filters and tests the witness it finds.
 * check parses the property, connects the filters, puts the initial state in and keeps the result
 * together with the trace store, bounds and conditions. replayWitness takes that outcome, rebuilds
 * tail and cycle, executes them step by step and then asks the witness test. States pass as raw
 * pointers, and each holder releases its own copy.
 */
#include "verifier/check/tests/livenessHarness.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <vector>

#include "verifier/check/PropertyKind.h"
#include "verifier/check/liveness/LeadsToChecker.h"
#include "verifier/check/liveness/LivenessChecker.h"
#include "verifier/check/liveness/LivenessWitness.h"
#include "verifier/check/liveness/TraceStopSink.h"
#include "verifier/model/VerificationOptions.h"
#include "verifier/model/conditions/OrExpr.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/OwnedStates.h"
#include "verifier/pipeline/keys.h"
#include "verifier/search/ReachabilityFilter.h"
#include "verifier/search/extrapolation/NormalisationInfo.h"
#include "verifier/search/filterNames.h"
#include "verifier/search/lists/passedListFactories.h"
#include "verifier/search/lists/passedWaitingListFactories.h"
#include "verifier/search/successors/DelayFilter.h"
#include "verifier/search/successors/NewSuccessorFilter.h"
#include "verifier/search/successors/SortingFilter.h"

namespace live {

namespace {

// The filters take a plain function pointer without arguments as list factory, so the
// representation has to be a template parameter: there is no other way to hand it over.
template <int REPRESENTATION>
PassedList* passedList()
{
    PassedList* list = REPRESENTATION == REPRESENTATION_BIT_STATE ? createBitStatePassedList()
                                                                  : createDBMPassedList();
    const bool reduce = REPRESENTATION == REPRESENTATION_COMPACT;
    pipeline::REDUCE_KEY.send(list, &reduce);
    return list;
}

template <int ORDER, int REPRESENTATION>
PassedWaitingList* passedWaitingList()
{
    const order_t order = ORDER == 0 ? QUEUE_ORDER : STACK_ORDER;
    PassedWaitingList* list;
    if (REPRESENTATION == REPRESENTATION_BIT_STATE)
        list = createBitStateHashingPassedWaitingList(order);
    else
        list = createSimplePassedWaitingList(
            order, REPRESENTATION == REPRESENTATION_CONVEX_HULL ? CONVEX_HULL_SET : ZONE_SET);
    // The reduce setting is sent only to the lists that store zones, and it is on for the compact
    // representation alone.
    if (REPRESENTATION != REPRESENTATION_BIT_STATE) {
        const bool reduce = REPRESENTATION == REPRESENTATION_COMPACT;
        pipeline::REDUCE_KEY.send(list, &reduce);
    }
    return list;
}

// Returns a pointer to a factory. The switch turns a number known at run time into one of the
// compiled instances; an unlisted number gets instance 0.
template <int ORDER>
PassedWaitingList* (*waitingListOf(int representation))()
{
    switch (representation) {
    case 1: return &passedWaitingList<ORDER, 1>;
    case 2: return &passedWaitingList<ORDER, 2>;
    case 3: return &passedWaitingList<ORDER, 3>;
    default: return &passedWaitingList<ORDER, 0>;
    }
}

// First b rates the finding: 0 a real cycle, 1 undecided, 2 none. A hit under convex hull or a
// miss under bit state gives 1. E_BOX takes b as it is, while for the other types a hit is a
// counterexample, so 2 - b swaps the ends: an exact hit gives c = 2 and 'F', an exact miss 'T',
// and 1 stays 'M'.
char verdictOf(int type, bool found, int representation)
{
    const bool under = representation == REPRESENTATION_BIT_STATE;
    const bool over = representation == REPRESENTATION_CONVEX_HULL;
    const int b = found ? (over ? 1 : 0) : (under ? 1 : 2);
    const int c = type == E_BOX ? b : 2 - b;
    return c == 0 ? 'T' : c == 1 ? 'M' : 'F';
}

// Every state the transition leads to from one of the states, delayed
// within the invariants.
std::vector<GlobalState*> step(System& system, const std::vector<GlobalState*>& from,
                               ConstEdgeArray edges)
{
    struct Collect : pipeline::Sink<Transition>
    {
        bool tryPut(Transition* item) override
        {
            // Keeps the pointer itself, so the states returned by step are for the caller to
            // release.
            states.push_back(item->state);
            return true;
        }
        std::vector<GlobalState*> states;
    } collect;
    std::unique_ptr<pipeline::Connectable> successorPart(createNewSuccessorFilter());
    std::unique_ptr<pipeline::Connectable> delayPart(createDelayFilter());
    auto* successors = dynamic_cast<pipeline::Filter<Transition, Transition>*>(successorPart.get());
    auto* delay = dynamic_cast<pipeline::Filter<Transition, Transition>*>(delayPart.get());
    pipeline::SYSTEM_KEY.send(successors, &system);
    pipeline::SYSTEM_KEY.send(delay, &system);
    successors->setSink(delay);
    delay->setSink(&collect);
    // A null label only lets time pass (the initial state).
    pipeline::Sink<Transition>* entry = edges.isNull() ? delay : successors;
    for (GlobalState* state : from) {
        // The stages work on a copy, so the states in from stay untouched and still belong to the
        // caller.
        Transition item(state->copy(), edges.isNull() ? ConstEdgeArray::empty() : edges);
        entry->tryPut(&item);
    }
    return collect.states;
}

// The stages of the searches of check.
FilterConfiguration searchConfiguration(int order)
{
    FilterConfiguration configuration;
    configuration.addMapping(NORMALISATION_FILTER, LOCAL_NORMALISATION_FILTER);
    if (order == ORDER_RANDOM_DEPTH_FIRST)
        configuration.addMapping(SORTING_FILTER, &RandomSortingFilter::newInstance);
    return configuration;
}

void releaseAll(std::vector<GlobalState*>& states)
{
    for (GlobalState* s : states)
        s->release();
    states.clear();
}

// Passes everything on to a DBM list and counts on the way. The counters are global, so they add
// up over every list made and can be raised from the const lookup. stored counts the states
// offered, whether or not the inner list takes them.
class CountingPassedList : public PassedList
{
public:
    CountingPassedList() : inner(createDBMPassedList()) { }
    void prepare() override { inner->prepare(); }
    void unprepare() override { inner->unprepare(); }
    void setProperty(const int* key, const void* value) override { inner->setProperty(key, value); }
    bool tryPut(GlobalState& s) override
    {
        ++passedCounts.stored;
        return inner->tryPut(s);
    }
    void clear() override { inner->clear(); }
    bool lookup(GlobalState* s) const override
    {
        const bool known = inner->lookup(s);
        passedCounts.covered += known ? 1 : 0;
        return known;
    }

private:
    std::unique_ptr<PassedList> inner;
};

} // namespace

PassedCounts passedCounts;

PassedList* countingPassedList()
{
    return new CountingPassedList();
}

// Unlike waitingListOf this has no case 3, so that number also gets instance 0; a test that wants
// a hull list here passes convexHullList as its own factory.
PassedList* (*passedListOf(int representation))()
{
    switch (representation) {
    case 1: return &passedList<1>;
    case 2: return &passedList<2>;
    default: return &passedList<0>;
    }
}

PassedList* convexHullList()
{
    PassedList* list = createConvexHullPassedList();
    const bool reduce = false;
    pipeline::REDUCE_KEY.send(list, &reduce);
    return list;
}

CheckOutcome check(TavrinSystem& system, const std::string& property, const CheckOptions& options)
{
    CheckOutcome outcome;
    base::Pointer<PropertyBuilder> builder = system.getPropertyBuilder();
    builder->parse(property.c_str());
    EXPECT_FALSE(builder->hasErrors()) << property;
    // With a refused text or several properties the outcome goes back as constructed, with nothing
    // found and no search run.
    if (builder->hasErrors() || builder->getProperties().size() != 1)
        return outcome;
    const PropInfo& info = builder->getProperties().front();
    outcome.type = info.type;
    base::Pointer<TCTLExpression> condition = info.condition;
    // The search looks for a path that keeps a condition, so for A_DIAMOND it gets the negation: a
    // path that avoids the goal for good refutes the property.
    if (info.type == A_DIAMOND)
        condition = condition->negate();

    // Refers into the outcome, so the bounds used by this search are the same ones replayWitness
    // later gives to the witness test.
    NormalisationInfo& bounds = outcome.bounds;
    condition->accept(bounds);

    FilterConfiguration configuration = searchConfiguration(options.order);

    base::Pointer<System> compiled = system.getSystem();
    GlobalState* initial = system.getInitial();
    if (options.trace != TRACE_NONE) {
        outcome.store = new MemoryTraceStore();
        // The initial state becomes the root of the store, with -1 as its predecessor. Without a
        // store its own index is -1.
        initial->traceIndex = outcome.store->put(ConstEdgeArray::empty(), -1);
    } else {
        initial->traceIndex = -1;
    }
    PassedList* (*passedFactory)() =
        options.passedList != nullptr ? options.passedList : passedListOf(options.representation);
    const int passedSize = 1 << 20;

    std::unique_ptr<ReachabilityFilter> reach;
    std::unique_ptr<pipeline::CompoundFilter<GlobalState&, std::pair<int, int>>> checker;
    // Leads-to needs two searches: reach finds the states where the left side holds, and the
    // checker looks for a cycle from there. The other types need only the checker.
    if (info.type == LEADS_TO) {
        reach.reset(createReachabilityFilter(configuration));
        pipeline::REUSE_KEY.send(reach, &options.reuse);
        PassedWaitingList* (*waiting)() = options.order == ORDER_BREADTH_FIRST
            ? waitingListOf<0>(options.representation)
            : waitingListOf<1>(options.representation);
        pipeline::PWLISTFACTORY_KEY.send(reach, waiting);
        pipeline::SYSTEM_KEY.send(reach, compiled.get());
        pipeline::TRACESTORE_KEY.send(reach, outcome.store.get());
        pipeline::EXPRESSION_INFO_KEY.send(reach, &bounds);
        const bool silent = true;
        pipeline::SILENT_KEY.send(reach, &silent);
        pipeline::JOB_KEY.send(reach, nullptr);
        checker.reset(createLeadsToChecker(reach.get(), configuration));
        auto* both = dynamic_cast<OrExpr*>(condition.get());
        EXPECT_NE(both, nullptr);
        // The condition is a disjunction here. The cycle must keep the negation of its right side,
        // and the left side is what starts the obligation; the witness test later needs both.
        outcome.kept = both->getRight()->negate();
        outcome.reach = both->getLeft();
    } else {
        checker.reset(createLivenessChecker(configuration));
        outcome.kept = condition;
    }
    TraceStopSink sink(checker.get());
    checker->setSink(&sink);
    pipeline::PASSEDLISTFACTORY_KEY.send(checker, passedFactory);
    pipeline::SYSTEM_KEY.send(checker, compiled.get());
    pipeline::TRACESTORE_KEY.send(checker, outcome.store.get());
    pipeline::EXPRESSION_INFO_KEY.send(checker, &bounds);
    pipeline::EXPRESSION_KEY.send(checker, condition.get());
    pipeline::PASSEDSIZE_KEY.send(checker, &passedSize);
    // Everything the filters need has been sent by now. The initial state is lent by reference and
    // released only after both filters are gone.
    checker->prepare();
    checker->tryPut(*initial);
    checker->unprepare();
    // The checker goes first because it was built on a raw pointer to reach.
    checker.reset();
    reach.reset();
    initial->release();

    outcome.found = sink.isFound();
    outcome.first = sink.getFirst();
    outcome.second = sink.getSecond();
    outcome.verdict = verdictOf(info.type, outcome.found, options.representation);
    return outcome;
}

// An empty string means the witness is accepted; anything else is the reason for refusal. The
// step-by-step replay comes first, as it can name what went wrong, while the witness test only
// says yes or no. Without a trace store there is nothing to replay.
std::string replayWitness(TavrinSystem& system, const CheckOutcome& outcome)
{
    if (!outcome.found || !outcome.store)
        return "no witness";
    // The tail runs from the root to the first index, the cycle from the first index to the
    // second.
    base::Pointer<Trace> tail = outcome.store->createTrace(outcome.first);
    base::Pointer<Trace> cycle = outcome.store->createTrace(outcome.first, outcome.second);
    const std::string failure = replayTraces(system, tail, cycle, outcome.kept);
    if (!failure.empty())
        return failure;
    GlobalState* start = system.getInitial();
    bool witness = false;
    try {
        witness = isLivenessWitness(searchConfiguration(ORDER_BREADTH_FIRST), outcome.bounds, start,
                                    tail, cycle, outcome.kept, outcome.reach);
    } catch (const std::exception& thrown) {
        // Both ways out release the start state; an exception becomes a message, so the calling
        // test can print it.
        start->release();
        return std::string("the witness test threw: ") + thrown.what();
    }
    start->release();
    return witness ? "" : "the witness test refuses it";
}

// Follows the traces with sets of states, since one step can have several results. The kept
// condition is tested only on the states after the last step, not along the way.
std::string replayTraces(TavrinSystem& system, base::Pointer<Trace> tail,
                         base::Pointer<Trace> cycle, base::Pointer<TCTLExpression> kept)
{
    base::Pointer<System> compiled = system.getSystem();
    std::vector<GlobalState*> initial{system.getInitial()};
    // The null label applies only the delay, which gives the initial states with time already
    // passed, as after every later step.
    std::vector<GlobalState*> states = step(*compiled, initial, ConstEdgeArray());
    releaseAll(initial);
    std::string failure;
    // Replaces states by their successors under each label and stops at the first step with none.
    // A failure in the tail also keeps the cycle from being followed.
    auto follow = [&](base::Pointer<Trace> trace) {
        for (trace->reset(); !trace->atEnd() && failure.empty(); trace->next()) {
            std::vector<GlobalState*> next = step(*compiled, states, trace->getCurrent());
            releaseAll(states);
            states = std::move(next);
            if (states.empty())
                failure = "a step cannot be taken";
        }
    };
    follow(tail);
    // Copied before the cycle runs, because follow releases the states it starts from.
    GlobalState* loopStart = failure.empty() && !states.empty() ? states.front()->copy() : nullptr;
    if (failure.empty())
        follow(cycle);
    // Only the discrete part is compared, and only on the first state. A cycle of length 0 has
    // nothing to return from, so it passes here and is judged by the condition alone.
    if (failure.empty() && cycle->getLength() > 0 && !states.front()->discEqual(loopStart))
        failure = "the cycle does not return to its start";
    if (failure.empty()) {
        bool meets = false;
        for (GlobalState* s : states) {
            OwnedStateList pieces;
            pieces.push(OwnedState(s->copy()));
            // evaluateMulti cuts the list down to the parts that satisfy the condition, hence the
            // copy. One state with a part left over is enough.
            kept->evaluateMulti(pieces);
            meets = meets || !pieces.empty();
        }
        if (!meets)
            failure = "the last state does not meet the condition";
    }
    // Reached after success and failure alike. loopStart is null when the tail already failed, and
    // states may be empty by then.
    if (loopStart != nullptr)
        loopStart->release();
    releaseAll(states);
    return failure;
}

} // namespace live

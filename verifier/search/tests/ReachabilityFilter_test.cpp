// The search's wiring and loop, watched through stand-in stages and a
// list that counts what is taken from it.
#include "verifier/model/VerificationOptions.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/pipeline/keys.h"
#include "verifier/search/filterNames.h"
#include "verifier/search/lists/passedWaitingListFactories.h"
#include "verifier/search/successors/DeallocationSink.h"
#include "verifier/search/successors/DelayFilter.h"
#include "verifier/search/successors/SortingFilter.h"
#include "verifier/search/tests/searchHarness.h"
#include "verifier/search/traces/TraceStore.h"
#include "verifier/search/transitions/NewTransitionFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

using fixture::NetworkSpec;
using fixture::SystemFixture;
using harness::GoalSink;
using harness::Search;
using harness::SearchOptions;

// P: start -> a, start -> b, start -> c, start -> start (covered by the
// initial state), a -> d. One clock x that nothing constrains.
NetworkSpec fan()
{
    NetworkSpec n;
    n.clock("x");
    fixture::ProcessSpec& p = n.process("P");
    int start = p.location("start"), a = p.location("a"), b = p.location("b"), c = p.location("c"),
        d = p.location("d");
    // The order of these edges is the order in which start's successors are found; the tests that
    // expect a, b, c, d in the sink depend on it.
    p.edge(start, a);
    p.edge(start, b);
    p.edge(start, c);
    p.edge(start, start);
    p.edge(a, d);
    return n;
}
// The enumerators must follow the order in which fan() declares its locations, because they are
// compared with local indices.
enum FanLocation { START, A, B, C, D };

harness::StatePredicate at(int local)
{
    // The location is captured by value, since the predicate is kept in the sink after this call
    // has returned.
    return [local](const GlobalState* s) {
        return static_cast<int>(s->getLocation(0)->localIndex) == local;
    };
}
std::vector<int32_t> place(int local)
{
    // One entry, as the network has a single process; the sink's record of seen states has the
    // same shape.
    return {local};
}

// Counts what the search takes from a real list.
class SpyList : public PassedWaitingList
{
public:
    // Queue order makes the search breadth-first, which the expected sequences of visited states
    // rely on.
    SpyList() : inner(createSimplePassedWaitingList(QUEUE_ORDER, ZONE_SET)) { }
    ~SpyList() override { delete inner; }
    bool tryPut(GlobalState& s) override { return inner->tryPut(s); }
    bool tryGet(GlobalStateReference** out) override
    {
        // Counted before asking the real list, so an attempt that finds it empty counts too.
        ++gets;
        return inner->tryGet(out);
    }
    int getSize() const override { return inner->getSize(); }
    pipeline::Source<GlobalStateReference*>* enumerate() const override
    {
        return inner->enumerate();
    }
    bool lookup(GlobalState* s) override { return inner->lookup(s); }
    void clear() override { inner->clear(); }
    int getNumberOfStates() const override { return inner->getNumberOfStates(); }
    void prepare() override { inner->prepare(); }
    void unprepare() override { inner->unprepare(); }
    void setProperty(const int* key, const void* value) override
    {
        // The announcement is noted and still passed on, so the real list gets the same properties
        // it would get without the spy.
        if (key == pipeline::PWLIST_KEY)
            announced = value;
        inner->setProperty(key, value);
    }

    // The factories are plain functions without any state of their own, so the count and the
    // newest list are kept in static members. The pointer does not own the list.
    static inline int created = 0;
    static inline SpyList* last = nullptr;
    int gets = 0;
    const void* announced = nullptr;

private:
    PassedWaitingList* inner;
};

PassedWaitingList* spyFactory()
{
    ++SpyList::created;
    SpyList::last = new SpyList();
    return SpyList::last;
}
PassedWaitingList* otherFactory()
{
    ADD_FAILURE() << "a second list factory was called";
    return nullptr;
}

class ReachabilityFilterTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets a new fixture object, but static members keep their values from one test
        // to the next and have to be reset by hand.
        SpyList::created = 0;
        SpyList::last = nullptr;
        events.clear();
    }

    SystemFixture model{fan()};
    base::Pointer<TCTLExpression> always = harness::goal([](const GlobalState*) { return true; });

    static inline std::vector<std::string> events;
};

TEST_F(ReachabilityFilterTest, ListIsCreatedOnceAndAnnounced)
{
    std::unique_ptr<ReachabilityFilter> filter(createReachabilityFilter(FilterConfiguration()));
    pipeline::PWLISTFACTORY_KEY.send(filter, &spyFactory);
    // A second factory must be ignored once there is a list; otherFactory fails the test if it is
    // called at all.
    pipeline::PWLISTFACTORY_KEY.send(filter, &otherFactory);
    EXPECT_EQ(SpyList::created, 1);
    EXPECT_EQ(filter->getPassedWaitingList(), SpyList::last);
    // A void pointer keeps the address of the type it was converted from, so the expected value is
    // first converted to PassedWaitingList, the type under which the list should be announced.
    EXPECT_EQ(SpyList::last->announced,
              static_cast<const void*>(static_cast<PassedWaitingList*>(SpyList::last)));
}

// A search over the spy list, keyed like the harness.
class SpySearch
{
public:
    SpySearch(SystemFixture& model, base::Pointer<TCTLExpression> property,
              const FilterConfiguration& configuration = FilterConfiguration())
        : sink(model), filter(createReachabilityFilter(configuration)),
          property(std::move(property))
    {
        // Not a member of this class, so the value stays set after the object is gone.
        spaceOpt = 0;
        pipeline::PWLISTFACTORY_KEY.send(filter, &spyFactory);
        // Sending the factory key is what creates the list, so the pointer can only be picked up
        // after it.
        list = SpyList::last;
        pipeline::SYSTEM_KEY.send(filter, model.system());
        pipeline::EXPRESSION_INFO_KEY.send(filter, &bounds);
        sink.owner = filter.get();
        filter->setSink(&sink);
        // The parameter of the same name has been moved from by now; the member holds the
        // expression.
        pipeline::EXPRESSION_KEY.send(filter, this->property.get());
        start = model.state({START});
    }
    ~SpySearch() { start->release(); }
    // With a state the search starts afresh from it; with null it carries on from what still waits
    // in the list. That works across two calls only because unprepare leaves the list's contents
    // alone.
    void run(GlobalState* initial)
    {
        filter->prepare();
        if (initial != nullptr)
            filter->tryPut(*initial);
        else
            filter->resume();
        filter->unprepare();
    }

    GoalSink sink;
    std::unique_ptr<ReachabilityFilter> filter;
    base::Pointer<TCTLExpression> property;
    NormalisationInfo bounds;
    SpyList* list = nullptr;
    GlobalState* start = nullptr;
};

TEST_F(ReachabilityFilterTest, InitialGoalWithStopTakesNothingFromTheList)
{
    SpySearch search(model, always);
    search.sink.stopWhen = at(START);
    search.run(search.start);
    // The stop is noticed before the loop asks the list for its first state, yet the initial state
    // has already been stored.
    EXPECT_EQ(search.list->gets, 0);
    EXPECT_EQ(search.list->getNumberOfStates(), 1);
    // The caller's state is untouched and still its own.
    EXPECT_EQ(search.start->getLocation(0)->localIndex, static_cast<unsigned>(START));
}

TEST_F(ReachabilityFilterTest, CoveredSuccessorNeverReachesTheQuery)
{
    SpySearch search(model, always);
    search.run(search.start);
    // start's self-loop gives a state the initial one covers: five states,
    // each seen once.
    EXPECT_EQ(
        search.sink.seen,
        (std::vector<std::vector<int32_t>>{place(START), place(A), place(B), place(C), place(D)}));
    EXPECT_EQ(search.list->getNumberOfStates(), 5);
}

TEST_F(ReachabilityFilterTest, StopFinishesTheStateInHandThenContinuesOnNull)
{
    SpySearch search(model, always);
    search.sink.stopWhen = at(A);
    search.run(search.start);
    // STOP came with a, the first successor of start: b and c still reach
    // list and query, and nothing more is taken.
    EXPECT_EQ(search.sink.seen,
              (std::vector<std::vector<int32_t>>{place(START), place(A), place(B), place(C)}));
    // Only start was taken; a, b and c are stored and still waiting.
    EXPECT_EQ(search.list->gets, 1);
    EXPECT_EQ(search.list->getSize(), 3);

    search.sink.stopWhen = nullptr;
    search.run(nullptr);
    // Continued from a, b, c without clearing the list.
    EXPECT_EQ(search.sink.seen.back(), place(D));
    // The sink was not cleared between the runs: four states from the first and d from the second.
    EXPECT_EQ(search.sink.seen.size(), 5u);
    // The number of states counts everything stored, the size only what still waits to be taken.
    EXPECT_EQ(search.list->getNumberOfStates(), 5);
    EXPECT_EQ(search.list->getSize(), 0);
}

TEST_F(ReachabilityFilterTest, NewInitialStateClearsTheList)
{
    SpySearch search(model, always);
    search.run(search.start);
    search.sink.seen.clear();
    // Had the list kept its contents, the initial state would be covered by its own stored copy
    // and the sink would see nothing.
    search.run(search.start);
    EXPECT_EQ(search.sink.seen.size(), 5u);
}

// Pass-through stages that count what reaches them.
template <int& COUNT>
class CountingStage : public pipeline::AbstractFilter<Transition, Transition>
{
public:
    bool tryPut(Transition* t) override
    {
        // The counter is a template argument because the factories take no parameters: each
        // instantiation adds to its own global variable.
        ++COUNT;
        return sink->tryPut(t);
    }
};
int progressPuts = 0;
int tracePuts = 0;
pipeline::Connectable* countingProgress()
{
    return new CountingStage<progressPuts>();
}
pipeline::Connectable* countingTrace()
{
    return new CountingStage<tracePuts>();
}

TEST_F(ReachabilityFilterTest, ProgressAndTraceStagesOnlyWhenAskedFor)
{
    FilterConfiguration configuration;
    // Both stages are mapped in every case, so that only the silent flag and the trace store
    // decide whether they are used.
    configuration.addMapping(PROGRESS_FILTER, &countingProgress);
    configuration.addMapping(TRACESTORE_FILTER, &countingTrace);
    base::Pointer<TraceStore> store(new MemoryTraceStore());
    struct Case
    {
        bool silent;
        TraceStore* store;
        bool progressExpected, traceExpected;
    };
    const Case cases[] = {
        {true, nullptr, false, false},
        {false, nullptr, true, false},
        {true, store.get(), false, true},
        {false, store.get(), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "silent " << c.silent << " store " << (c.store != nullptr));
        // The counters are globals and would otherwise carry over from the case before.
        progressPuts = tracePuts = 0;
        SpySearch search(model, always, configuration);
        pipeline::SILENT_KEY.send(search.filter, &c.silent);
        pipeline::TRACESTORE_KEY.send(search.filter, c.store);
        search.run(search.start);
        // Every transition taken: start has four, a one.
        EXPECT_EQ(progressPuts, c.progressExpected ? 5 : 0);
        EXPECT_EQ(tracePuts, c.traceExpected ? 5 : 0);
        EXPECT_EQ(search.sink.seen.size(), 5u);
    }
}

// Stages that log when a state has been enumerated and when a successor
// reaches the delay.
class LoggingTransitionFilter : public NewTransitionFilter
{
public:
    bool tryPut(OwnedState&& state) override
    {
        // The entry is written after the base call returns, so whatever reaches the delay during
        // enumeration is logged ahead of it.
        const bool answer = NewTransitionFilter::tryPut(std::move(state));
        events.push_back("enumerated");
        return answer;
    }
    // Must point to a log before a filter is constructed, since the reference below is bound
    // through it at that moment.
    static inline std::vector<std::string>* log = nullptr;
    std::vector<std::string>& events = *log;
};
class LoggingDelayFilter : public DelayFilter
{
public:
    bool tryPut(Transition* t) override
    {
        LoggingTransitionFilter::log->push_back("delay");
        return DelayFilter::tryPut(t);
    }
};
pipeline::Connectable* loggingTransitions()
{
    return new LoggingTransitionFilter();
}
pipeline::Connectable* loggingDelay()
{
    return new LoggingDelayFilter();
}

TEST_F(ReachabilityFilterTest, SortingFilterHoldsSuccessorsUntilEnumerationEnds)
{
    LoggingTransitionFilter::log = &events;
    // Queue order: start (four transitions, the self-loop covered), then
    // a (one), b, c, d (none). Plain: each transition reaches the delay
    // while start is enumerated. Sorting: only after; its shuffle decides
    // where a comes in the queue, so the rest is counted.
    const std::vector<std::string> plain = {"delay",      "delay",      "delay",     "delay",
                                            "delay",      "enumerated", "delay",     "enumerated",
                                            "enumerated", "enumerated", "enumerated"};
    // The first delay in both lists is the initial state itself. With start's four transitions and
    // a's one that makes six delays, and five states are enumerated, eleven events in all. Sorting
    // moves start's four behind its enumeration.
    const std::vector<std::string> sortedStart = {"delay", "enumerated", "delay",
                                                  "delay", "delay",      "delay"};
    for (bool sorting : {false, true}) {
        SCOPED_TRACE(sorting ? "sorting" : "plain");
        events.clear();
        FilterConfiguration configuration;
        configuration.addMapping(NEW_TRANSITION_FILTER, &loggingTransitions);
        configuration.addMapping(DELAY_FILTER, &loggingDelay);
        if (sorting)
            configuration.addMapping(SORTING_FILTER, &RandomSortingFilter::newInstance);
        SpySearch search(model, always, configuration);
        search.run(search.start);
        if (!sorting)
            EXPECT_EQ(events, plain);
        else {
            // The iterators six places in are valid only if the log is long enough, so a wrong
            // length has to end the test here.
            ASSERT_EQ(events.size(), plain.size());
            EXPECT_EQ(std::vector<std::string>(events.begin(), events.begin() + 6), sortedStart);
            // a's one successor comes right after a has been enumerated.
            const auto last = std::find(events.begin() + 6, events.end(), "delay");
            ASSERT_NE(last, events.end());
            EXPECT_EQ(*(last - 1), "enumerated");
            // Five delays lie in the first six events, so a total of six shows that the one found
            // after them is the only one there.
            EXPECT_EQ(std::count(events.begin(), events.end(), "delay"), 6);
        }
        EXPECT_EQ(search.sink.seen.size(), 5u);
    }
}

pipeline::Connectable* wrongKind()
{
    // A working stage, but of a type that fits none of the four places it is tried in.
    return createDeallocationSink();
}

TEST_F(ReachabilityFilterTest, MissingStageIsABugAtPrepare)
{
    const char* required[] = {NEW_TRANSITION_FILTER, NEW_SUCCESSOR_FILTER, DELAY_FILTER,
                              NORMALISATION_FILTER};
    // A factory that is null and one that gives an unsuitable stage must lead to the same message.
    for (const char* name : required)
        for (FilterConfiguration::Factory factory :
             {static_cast<FilterConfiguration::Factory>(nullptr), &wrongKind}) {
            SCOPED_TRACE(testing::Message()
                         << name << (factory == nullptr ? " unmapped" : " wrong kind"));
            FilterConfiguration configuration;
            configuration.addMapping(name, factory);
            // Built outside the try block: wiring an incomplete search must succeed, and the error
            // may come only from prepare.
            SpySearch search(model, always, configuration);
            try {
                search.filter->prepare();
                ADD_FAILURE() << "prepared without " << name;
            } catch (const Bug& bug) {
                EXPECT_EQ(std::string(bug.what()), std::string("Search stage missing: ") + name);
            }
        }
}

TEST_F(ReachabilityFilterTest, MissingListSystemOrSinkIsABugAtPrepare)
{
    NormalisationInfo bounds;
    GoalSink sink(model);
    struct Case
    {
        const char* missing;
        bool list, system, sink;
    };
    // Each row leaves out exactly one part, so the message can name only that one.
    const Case cases[] = {
        {"passed-waiting-list", false, true, true},
        {"system", true, false, true},
        {"sink", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        std::unique_ptr<ReachabilityFilter> filter(createReachabilityFilter(FilterConfiguration()));
        if (c.list)
            pipeline::PWLISTFACTORY_KEY.send(filter, &spyFactory);
        if (c.system)
            pipeline::SYSTEM_KEY.send(filter, model.system());
        pipeline::EXPRESSION_INFO_KEY.send(filter, &bounds);
        if (c.sink)
            filter->setSink(&sink);
        pipeline::EXPRESSION_KEY.send(filter, always.get());
        try {
            filter->prepare();
            ADD_FAILURE() << "prepared without " << c.missing;
        } catch (const Bug& bug) {
            EXPECT_EQ(std::string(bug.what()), std::string("Search stage missing: ") + c.missing);
        }
    }
}

} // namespace

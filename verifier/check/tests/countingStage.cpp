/*
 * Counts the work of searches by putting a stage around the default transition stage.
 * countSearches resets the counters and registers the factory; each stage then opens a record when
 * it is sent a list, counts every state put into it, and notes the list's size on unprepare. The
 * counters and the cap are process-wide, so a new countSearches call discards what was counted
 * before.
 */
#include "verifier/check/tests/countingStage.h"
#include "verifier/model/state/OwnedState.h"

#include <cassert>
#include <memory>
#include <stdexcept>
#include <utility>

#include "verifier/model/state/GlobalState.h"
#include "verifier/pipeline/Filter.h"
#include "verifier/pipeline/keys.h"
#include "verifier/search/FilterConfiguration.h"
#include "verifier/search/filterNames.h"
#include "verifier/search/transitions/Transition.h"

StageCounts stageCounts;

namespace {

long exploredCap = -1;

class CountingTransitionStage : public pipeline::Filter<GlobalState, Transition>
{
public:
    using Inner = pipeline::Filter<GlobalState, Transition>;
    // The inner stage comes from a fresh configuration, not from the checker's. There the name is
    // mapped to this class, and creating it would lead back into this constructor.
    CountingTransitionStage()
        : inner(dynamic_cast<Inner*>(FilterConfiguration().createObject(NEW_TRANSITION_FILTER)))
    {
        if (!inner)
            throw std::runtime_error("no transition stage");
    }
    // The sink goes straight to the inner stage, so its transitions do not pass through this
    // wrapper.
    void setSink(pipeline::Sink<Transition>* sink) override { inner->setSink(sink); }
    void setProperty(const int* key, const void* value) override
    {
        if (key == pipeline::PWLIST_KEY) {
            stageCounts.searches.emplace_back();
            stageCounts.searches.back().list = pipeline::PWLIST_KEY.read(value);
            // An index is kept instead of a pointer because a later emplace_back may move the
            // records.
            search = stageCounts.searches.size() - 1;
        }
        inner->setProperty(key, value);
    }
    void prepare() override { inner->prepare(); }
    void unprepare() override
    {
        // The list is still there; it goes with its search.
        if (CountedSearch* counted = current(); counted != nullptr && counted->list != nullptr)
            counted->stored = counted->list->getNumberOfStates();
        inner->unprepare();
    }
    bool tryPut(OwnedState&& state) override
    {
        ++stageCounts.explored;
        if (CountedSearch* counted = current())
            ++counted->explored;
        // The state is counted before the test: with a cap of 3 the fourth state throws, and
        // explored then reads 4.
        if (exploredCap >= 0 && stageCounts.explored > exploredCap) {
            throw std::runtime_error("explored too many states");
        }
        return inner->tryPut(std::move(state));
    }

private:
    // The search of the list last handed to this stage; null before one.
    CountedSearch* current()
    {
        // The start value of search lies beyond any vector size, and so does an old index once the
        // counters were reset; both give null, and the state then counts only in the total.
        return search < stageCounts.searches.size() ? &stageCounts.searches[search] : nullptr;
    }

    std::unique_ptr<Inner> inner;
    size_t search = ~size_t(0);
};

pipeline::Connectable* createCountingTransitionStage()
{
    return new CountingTransitionStage();
}

} // namespace

void countSearches(ModelChecker* checker, long cap)
{
    assert(checker != nullptr);
    stageCounts = StageCounts();
    exploredCap = cap;
    checker->getConfiguration().addMapping(NEW_TRANSITION_FILTER, &createCountingTransitionStage);
}

// The transition, successor, delay and progress stages of the default
// filter table, and the progress reports.
#include "verifier/model/tests/support/SystemFixture.h"
#include "verifier/pipeline/keys.h"
#include "verifier/search/FilterConfiguration.h"
#include "verifier/search/NewProgress.h"
#include "verifier/search/filterNames.h"
#include "verifier/search/lists/PassedWaitingList.h"
#include "verifier/search/successors/DeallocationSink.h"
#include "verifier/search/successors/DelayFilter.h"
#include "verifier/search/successors/NewSuccessorFilter.h"
#include "verifier/search/tests/transitionRecording.h"
#include "verifier/search/transitions/NewTransitionFilter.h"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <sstream>

namespace {

// The component is destroyed on return. A name that yields a null object gives false, because
// dynamic_cast of null is null.
template <class T>
bool creates(const FilterConfiguration& configuration, const char* name)
{
    std::unique_ptr<pipeline::Connectable> object(configuration.createObject(name));
    return dynamic_cast<T*>(object.get()) != nullptr;
}

TEST(DefaultStages, TheDefaultTableCreatesTheseStages)
{
    FilterConfiguration configuration;
    EXPECT_TRUE(creates<DelayFilter>(configuration, DELAY_FILTER));
    EXPECT_TRUE(creates<DeallocationSink>(configuration, DEALLOCATION_SINK));
    EXPECT_TRUE(creates<NewSuccessorFilter>(configuration, NEW_SUCCESSOR_FILTER));
    EXPECT_TRUE(creates<NewTransitionFilter>(configuration, NEW_TRANSITION_FILTER));
    EXPECT_TRUE(creates<NewProgress>(configuration, PROGRESS_FILTER));
}

// A waiting list that only reports a size.
class SizedList : public PassedWaitingList
{
public:
    bool tryPut(GlobalState&) override { return true; }
    bool tryGet(GlobalStateReference**) override { return false; }
    // The reports asserted below print this number as their load.
    int getSize() const override { return 42; }
    pipeline::Source<GlobalStateReference*>* enumerate() const override { return nullptr; }
    bool lookup(GlobalState*) override { return true; }
    void clear() override { }
};

// The time handed to the filter under test; the test moves it by hand, so the rates come out
// exact.
timeval now;
void testClock(timeval* out)
{
    *out = now;
}

// Passes n pairs through the filter into a sink that keeps none.
void pass(NewProgress& progress, int n)
{
    for (int k = 0; k < n; ++k) {
        Transition t(nullptr, ConstEdgeArray::empty());
        EXPECT_FALSE(progress.tryPut(&t)) << "the sink's answer";
    }
}

TEST(NewProgress, ReportsThroughputOnceTheIntervalIsReached)
{
    now = {100, 0};
    // The clock reads 100 s at construction, which is where the 1.5 s of the first report start.
    NewProgress progress(&testClock);
    testing_support::RecordingTransitionSink sink;
    sink.keepsStates = false;
    sink.answer = false;
    progress.setSink(&sink);
    SizedList list;
    pipeline::PWLIST_KEY.send(progress, &list);

    // The reports go to std::cerr, so its buffer is swapped for a string while pairs are passed.
    std::ostringstream captured;
    std::streambuf* saved = std::cerr.rdbuf(captured.rdbuf());
    now = {101, 500000};
    // 1.5 s have gone by, yet 1000 pairs print nothing: the next pair brings the report.
    pass(progress, 1000);
    const std::string beforeInterval = captured.str();
    pass(progress, 1); // 1000 counted in 1.5 s
    const std::string first = captured.str();
    now = {101, 500000};
    // A rate over zero elapsed time would divide by zero, so no report may appear here.
    pass(progress, 666); // the new interval is reached, but no time has passed
    const std::string unchanged = captured.str();
    now = {103, 0};
    pass(progress, 666); // 666 counted since the last report, 1.5 s ago
    // Restored before captured goes out of scope, or std::cerr would keep a pointer to a destroyed
    // buffer.
    std::cerr.rdbuf(saved);

    const std::string blanks(20, ' ');
    EXPECT_EQ(beforeInterval, "");
    // 1000 / 1.5 is 666.67, printed without its fraction. The carriage return lets the next report
    // overwrite this one, and the blanks cover what a longer line left behind.
    EXPECT_EQ(first, "Throughput: 666 states/sec, Load: 42 states" + blanks + "\r");
    EXPECT_EQ(unchanged, first);
    EXPECT_EQ(captured.str(),
              first + "Throughput: 444 states/sec, Load: 42 states" + blanks + "\r");
    // The interval follows the last printed rate: 666 / 1.5 = 444.
    EXPECT_EQ(progress.getInterval(), 444u);
    // 1000 + 1 + 666 + 666 pairs; the sink saw the same number, so its refusals made the filter
    // drop none.
    EXPECT_EQ(progress.getTotal(), 2333u);
    EXPECT_EQ(sink.labels.size(), 2333u);
}

} // namespace

/*
 * Sends single items through the forwarding components and compares the answer that comes back
 * with the expected one, along with the calls made on the way. Recording sinks give a fixed answer
 * and log their name and the item's value, so one log shows who was reached and in which order.
 * Tables of cases cover combinations of accepting and refusing sinks, vetoing observers and absent
 * stages. Components keep plain pointers to their sinks and observers, which the tests therefore
 * own as locals for as long as the component is used.
 */
#include "verifier/pipeline/AbstractFilter.h"
#include "verifier/pipeline/FunctionToSinkAdapter.h"
#include "verifier/pipeline/IfThenFork.h"
#include "verifier/pipeline/ObservableFilter.h"
#include "verifier/pipeline/While.h"
#include "verifier/pipeline/tests/recording.h"
#include "verifier/pipeline/wire.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace {

using pipelinetest::Log;
using pipelinetest::RecordingSink;

// Sinks named s0, s1, ... answering the given pattern.
std::vector<std::unique_ptr<RecordingSink>> makeSinks(const std::vector<bool>& answers, Log* log)
{
    // Held by unique_ptr so that each sink keeps its address while the vector grows and is handed
    // to the caller; the components under test store plain pointers to them.
    std::vector<std::unique_ptr<RecordingSink>> sinks;
    for (size_t i = 0; i < answers.size(); ++i)
        sinks.push_back(std::make_unique<RecordingSink>("s" + std::to_string(i), answers[i], log));
    return sinks;
}

// One table row. calls lists just the sinks that were reached: answers {true, false, true} with
// item 7 expect "s0:7" and "s1:7", and no line for s2, because s1 refused.
struct FlowCase
{
    std::vector<bool> answers; // of the sinks, in wiring order
    bool expected;
    Log calls;
};

TEST(While, OffersTheItemInOrderUntilTheFirstRefusal)
{
    const FlowCase cases[] = {
        {{}, true, {}},
        {{true}, true, {"s0:7"}},
        {{false}, false, {"s0:7"}},
        {{true, true, true}, true, {"s0:7", "s1:7", "s2:7"}},
        {{true, false, true}, false, {"s0:7", "s1:7"}},
        {{false, true, true}, false, {"s0:7"}},
        {{true, true, false}, false, {"s0:7", "s1:7", "s2:7"}},
    };
    for (const FlowCase& c : cases) {
        // A new log, new sinks and a new loop for each row: While only appends, so a reused loop
        // would still hold the sinks of the row before.
        Log log;
        auto sinks = makeSinks(c.answers, &log);
        pipeline::While<int> loop;
        for (auto& s : sinks)
            loop.setSink(s.get());
        int item = 7;
        EXPECT_EQ(loop.tryPut(&item), c.expected) << ::testing::PrintToString(c.answers);
        EXPECT_EQ(log, c.calls) << ::testing::PrintToString(c.answers);
        // A sink behind the first refusal was never called and has no last item. The ones that
        // were called must have received the address of item itself, not of a copy.
        for (auto& s : sinks)
            EXPECT_TRUE(s->last == nullptr || s->last == &item) << "items travel by pointer";
    }
}

TEST(IfThenFork, OffersTheSecondSinkOnlyWhatTheFirstAccepted)
{
    const FlowCase cases[] = {
        {{true, true}, true, {"s0:3", "s1:3"}},
        {{true, false}, false, {"s0:3", "s1:3"}},
        {{false, true}, false, {"s0:3"}},
        {{false, false}, false, {"s0:3"}},
    };
    for (const FlowCase& c : cases) {
        Log log;
        auto sinks = makeSinks(c.answers, &log);
        pipeline::IfThenFork<int> fork;
        // Both sinks have to be set before tryPut, which asserts on them. In the row {false, true}
        // the second sink would accept, yet the answer is false and only "s0:3" is logged.
        fork.setSink(sinks[0].get());
        fork.setSecondSink(sinks[1].get());
        int item = 3;
        EXPECT_EQ(fork.tryPut(&item), c.expected) << ::testing::PrintToString(c.answers);
        EXPECT_EQ(log, c.calls) << ::testing::PrintToString(c.answers);
    }
}

// Logs its notifications; refuses before or inverts after when told to.
class RecordingObserver : public pipeline::ObservableFilter<int>::Observer
{
public:
    RecordingObserver(bool refuseBefore, bool invertAfter, Log* log)
        : refuseBefore(refuseBefore), invertAfter(invertAfter), log(log)
    { }
    bool notifyBefore(int* item) override
    {
        log->push_back("before:" + std::to_string(*item));
        // A false here ends the filter's tryPut at once: the sink is not called and notifyAfter
        // does not run, so "before:5" is the only line.
        return !refuseBefore;
    }
    bool notifyAfter(bool accepted) override
    {
        log->push_back(accepted ? "after:true" : "after:false");
        // The log keeps the downstream answer while the return value becomes the filter's. With
        // invertAfter set and an accepting sink, the line is "after:true" and the filter answers
        // false.
        return invertAfter ? !accepted : accepted;
    }

    bool refuseBefore;
    bool invertAfter;
    Log* log;
};

TEST(ObservableFilter, DefaultObserverAnswersWhatTheDownstreamSinkAnswers)
{
    for (bool downstream : {true, false}) {
        Log log;
        RecordingSink sink("s0", downstream, &log);
        // The plain base class serves as observer: its defaults let the item through and hand the
        // answer back unchanged, so the log holds only the sink's line.
        pipeline::ObservableFilter<int>::Observer observer;
        pipeline::ObservableFilter<int> filter(&observer);
        filter.setSink(&sink);
        int item = 5;
        EXPECT_EQ(filter.tryPut(&item), downstream);
        EXPECT_EQ(log, Log{"s0:5"});
        EXPECT_EQ(sink.last, &item);
    }
}

TEST(ObservableFilter, ObserverVetoesBeforeAndDecidesAfter)
{
    struct Case
    {
        bool refuseBefore, invertAfter, downstream;
        bool expected;
        Log calls;
    };
    // In the second row invertAfter has no effect, since the veto returns before the answer could
    // be inverted; the result stays false.
    const Case cases[] = {
        {true, false, true, false, {"before:5"}},
        {true, true, true, false, {"before:5"}},
        {false, false, true, true, {"before:5", "s0:5", "after:true"}},
        {false, false, false, false, {"before:5", "s0:5", "after:false"}},
        {false, true, true, false, {"before:5", "s0:5", "after:true"}},
        {false, true, false, true, {"before:5", "s0:5", "after:false"}},
    };
    for (const Case& c : cases) {
        Log log;
        RecordingSink sink("s0", c.downstream, &log);
        RecordingObserver observer(c.refuseBefore, c.invertAfter, &log);
        pipeline::ObservableFilter<int> filter(&observer);
        filter.setSink(&sink);
        int item = 5;
        EXPECT_EQ(filter.tryPut(&item), c.expected) << ::testing::PrintToString(c.calls);
        EXPECT_EQ(log, c.calls);
    }
}

// Forwards each item unchanged to its one sink.
class PassOn : public pipeline::AbstractFilter<int, int>
{
public:
    bool tryPut(int* item) override { return sink->tryPut(item); }
};

TEST(AbstractFilter, SetSinkReplacesTheSinkWhileWhileAppends)
{
    Log log;
    RecordingSink first("first", true, &log), second("second", false, &log);
    int item = 1;

    PassOn filter;
    filter.setSink(&first);
    filter.setSink(&second);
    // The sink set last is the only one left, so its refusal is the answer and "first" does not
    // appear in the log.
    EXPECT_FALSE(filter.tryPut(&item));
    EXPECT_EQ(log, Log{"second:1"});

    log.clear();
    pipeline::While<int> loop;
    loop.setSink(&first);
    loop.setSink(&second);
    // Here both sinks are in the list: the first accepts, so the item goes on to the second, whose
    // refusal decides.
    EXPECT_FALSE(loop.tryPut(&item));
    EXPECT_EQ(log, (Log{"first:1", "second:1"}));
}

class Collector
{
public:
    bool keepEven(int* item)
    {
        // Keeps the address rather than the value, so that the test can tell that the caller's own
        // item arrived.
        seen.push_back(item);
        return *item % 2 == 0;
    }
    std::vector<int*> seen;
};

TEST(FunctionToSinkAdapter, AnswersWhatItsFunctionAnswers)
{
    Collector collector;
    // The parameter type int* of keepEven makes this a Sink<int>. The caller owns the new sink,
    // hence the unique_ptr, but the sink only points at the collector, which must live longer.
    std::unique_ptr<pipeline::Sink<int>> sink(
        pipeline::newMemberSink(&collector, &Collector::keepEven));
    int two = 2, three = 3;
    EXPECT_TRUE(sink->tryPut(&two));
    EXPECT_FALSE(sink->tryPut(&three));
    EXPECT_EQ(collector.seen, (std::vector<int*>{&two, &three}));

    int calls = 0;
    // The adapter stores its own copy of the lambda; the capture by reference is what lets that
    // copy still count in this variable.
    auto counting = [&calls](int* item) {
        ++calls;
        return *item > 0;
    };
    pipeline::FunctionToSinkAdapter<decltype(counting), int> lambdaSink(counting);
    int minus = -1;
    EXPECT_FALSE(lambdaSink.tryPut(&minus));
    EXPECT_TRUE(lambdaSink.tryPut(&two));
    EXPECT_EQ(calls, 2);
}

// Logs "<name>" and passes the item on, as an int or as its text.
template <class O>
class Step : public pipeline::AbstractFilter<int, O>
{
public:
    Step(std::string name, Log* log) : name(std::move(name)), log(log) { }
    bool tryPut(int* item) override
    {
        log->push_back(name);
        // The branch has to be chosen at compile time: the sink takes an O*, so passing the int*
        // on would not compile for a step that produces text.
        if constexpr (std::is_same_v<O, int>)
            return this->sink->tryPut(item);
        else {
            std::string text = std::to_string(*item);
            // The text lives only until this call returns. That is enough, because a sink returns
            // only once it is done with the item.
            return this->sink->tryPut(&text);
        }
    }
    std::string name;
    Log* log;
};

// Logs "end:<text>" and accepts.
class TextEnd : public pipeline::Sink<std::string>
{
public:
    explicit TextEnd(Log* log) : log(log) { }
    bool tryPut(std::string* item) override
    {
        log->push_back("end:" + *item);
        return true;
    }
    Log* log;
};

TEST(Wire, ConnectsEachStageToTheNextAndLeavesOutTheMissingOnes)
{
    // The chain a, [b], [d], c, end: which optional stages are there, and
    // the path of an item; c hands on a text.
    const struct
    {
        bool b, d;
        Log calls;
    } cases[] = {
        {true, true, {"a", "b", "d", "c", "end:5"}},
        {false, true, {"a", "d", "c", "end:5"}},
        {true, false, {"a", "b", "c", "end:5"}},
        {false, false, {"a", "c", "end:5"}},
    };
    for (const auto& c : cases) {
        Log log;
        // All stages exist in every case; the flags only decide which of them are passed to wire.
        // Their place in the chain comes from the argument order below, not from this declaration.
        Step<int> a("a", &log), b("b", &log), d("d", &log);
        Step<std::string> toText("c", &log);
        TextEnd end(&log);
        // A null pointer marks an absent stage, and its neighbours are joined instead: without b,
        // a feeds d directly; without both, a feeds toText. The conditional expression keeps the
        // stage's pointer type even when it yields null.
        pipeline::wire(&a, c.b ? &b : nullptr, c.d ? &d : nullptr, &toText, &end);
        int item = 5;
        EXPECT_TRUE(a.tryPut(&item));
        EXPECT_EQ(log, c.calls) << c.b << c.d;
    }
}

} // namespace

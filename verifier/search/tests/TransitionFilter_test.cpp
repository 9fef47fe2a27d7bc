// Which transitions the transition filters find, in which order, and how
// they hand them on.
#include "verifier/model/VerificationOptions.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/network/ControlState.h"
#include "verifier/model/network/Edge.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/tests/support/SystemFixture.h"
#include "verifier/pipeline/keys.h"
#include "verifier/search/tests/transitionRecording.h"
#include "verifier/search/transitions/EnumeratingTransitionFilter.h"
#include "verifier/search/transitions/NewTransitionFilter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using fixture::NetworkSpec;
using fixture::ProcessSpec;
using fixture::SystemFixture;
using testing_support::RecordingTransitionSink;
using Labels = std::vector<std::string>;

// Adds an edge of process `process` from `location` to itself on
// `channel` (-1: internal) with the integer guard.
void loop(ProcessSpec& process, int location, int channel, bool send, fixture::IntExpr guard = 1)
{
    fixture::EdgeSpec& e = process.edge(location, location);
    e.channel = channel;
    e.send = send;
    e.guard = guard;
}

// P0: internal 0.0, 0.1, sends c (0.2); P1: internal 1.0, receives c (1.1).
NetworkSpec internalsFirst()
{
    NetworkSpec n;
    int c = n.channel("c");
    ProcessSpec& p0 = n.process("P0");
    p0.location("a");
    loop(p0, 0, -1, false);
    loop(p0, 0, -1, false);
    loop(p0, 0, c, true);
    ProcessSpec& p1 = n.process("P1");
    p1.location("a");
    loop(p1, 0, -1, false);
    loop(p1, 0, c, false);
    return n;
}

// P0 committed: internal 0.0, sends d (0.1). P1: internal 1.0, sends c
// (1.1), receives d (1.2). P2: internal 2.0, receives c (2.1).
NetworkSpec committedRule()
{
    NetworkSpec n;
    int c = n.channel("c"), d = n.channel("d");
    ProcessSpec& p0 = n.process("P0");
    p0.location("a", true);
    loop(p0, 0, -1, false);
    loop(p0, 0, d, true);
    ProcessSpec& p1 = n.process("P1");
    p1.location("a");
    loop(p1, 0, -1, false);
    loop(p1, 0, c, true);
    loop(p1, 0, d, false);
    ProcessSpec& p2 = n.process("P2");
    p2.location("a");
    loop(p2, 0, -1, false);
    loop(p2, 0, c, false);
    return n;
}

// P0 sends (0.0) and receives (0.1) on c; P1 receives (1.0).
NetworkSpec sameProcessHandshake()
{
    NetworkSpec n;
    int c = n.channel("c");
    ProcessSpec& p0 = n.process("P0");
    p0.location("a");
    loop(p0, 0, c, true);
    loop(p0, 0, c, false);
    ProcessSpec& p1 = n.process("P1");
    p1.location("a");
    loop(p1, 0, c, false);
    return n;
}

// P0 sends c (0.0); P1 receives c with a false guard (1.0); P2 internal.
NetworkSpec noEnabledReceiver()
{
    NetworkSpec n;
    int c = n.channel("c");
    ProcessSpec& p0 = n.process("P0");
    p0.location("a");
    loop(p0, 0, c, true);
    ProcessSpec& p1 = n.process("P1");
    p1.location("a");
    loop(p1, 0, c, false, 0);
    ProcessSpec& p2 = n.process("P2");
    p2.location("a");
    loop(p2, 0, -1, false);
    return n;
}

// P0 sends c (0.0); receivers a, b, c, d are P1 .. P4 (edge 0 each); a and
// b have false guards.
NetworkSpec failingReceivers()
{
    NetworkSpec n;
    int c = n.channel("c");
    ProcessSpec& p0 = n.process("P0");
    p0.location("a");
    loop(p0, 0, c, true);
    for (int k = 1; k <= 4; ++k) {
        ProcessSpec& p = n.process("P" + std::to_string(k));
        p.location("a");
        loop(p, 0, c, false, k <= 2 ? 0 : 1);
    }
    return n;
}

// P0 sends on broadcast b (0.0) and also receives on it (0.1); P1 has two
// receivers, P2 three.
NetworkSpec broadcastTwoByThree()
{
    NetworkSpec n;
    int b = n.channel("b", false, true);
    ProcessSpec& p0 = n.process("P0");
    p0.location("a");
    loop(p0, 0, b, true);
    loop(p0, 0, b, false);
    ProcessSpec& p1 = n.process("P1");
    p1.location("a");
    loop(p1, 0, b, false);
    loop(p1, 0, b, false);
    ProcessSpec& p2 = n.process("P2");
    p2.location("a");
    loop(p2, 0, b, false);
    loop(p2, 0, b, false);
    loop(p2, 0, b, false);
    return n;
}

// P0 sends on broadcast b (0.0); P1's receiver is disabled (1.0).
NetworkSpec broadcastAlone()
{
    NetworkSpec n;
    int b = n.channel("b", false, true);
    ProcessSpec& p0 = n.process("P0");
    p0.location("a");
    loop(p0, 0, b, true);
    ProcessSpec& p1 = n.process("P1");
    p1.location("a");
    loop(p1, 0, b, false, 0);
    return n;
}

// Two handshake channels and a broadcast, declared c1, b, c2: P0 sends on
// all three (0.0 c2, 0.1 b, 0.2 c1); P1 receives on all (1.0 c1, 1.1 b,
// 1.2 c2). Channels come out by ascending id.
NetworkSpec channelsAscending()
{
    NetworkSpec n;
    int c1 = n.channel("c1"), b = n.channel("b", false, true), c2 = n.channel("c2");
    ProcessSpec& p0 = n.process("P0");
    p0.location("a");
    loop(p0, 0, c2, true);
    loop(p0, 0, b, true);
    loop(p0, 0, c1, true);
    ProcessSpec& p1 = n.process("P1");
    p1.location("a");
    loop(p1, 0, c1, false);
    loop(p1, 0, b, false);
    loop(p1, 0, c2, false);
    return n;
}

// Broadcasts b1, b2. P0 committed: internal 0.0, receives b2 (0.1). P1
// sends b1 (1.0) and b2 (1.1). P2 receives b1 (2.0) and b2 (2.1).
NetworkSpec committedBroadcast()
{
    NetworkSpec n;
    int b1 = n.channel("b1", false, true), b2 = n.channel("b2", false, true);
    ProcessSpec& p0 = n.process("P0");
    p0.location("a", true);
    loop(p0, 0, -1, false);
    loop(p0, 0, b2, false);
    ProcessSpec& p1 = n.process("P1");
    p1.location("a");
    loop(p1, 0, b1, true);
    loop(p1, 0, b2, true);
    ProcessSpec& p2 = n.process("P2");
    p2.location("a");
    loop(p2, 0, b1, false);
    loop(p2, 0, b2, false);
    return n;
}

int stateCost = 0;
int fixedCost(const GlobalState*)
{
    return stateCost;
}

struct EnumerationCase
{
    const char* name;
    NetworkSpec (*network)();
    Labels expected;
    int cost = -1; // with a pruning function of this value
    int bound = 0; // and this pruning bound
};

const EnumerationCase enumerationCases[] = {
    {"internal edges first", &internalsFirst, {"0.0", "0.1", "1.0", "0.2|1.1"}},
    {"committed process takes part", &committedRule, {"0.0", "0.1|1.2"}},
    {"no handshake within a process", &sameProcessHandshake, {"0.0|1.0"}},
    {"no enabled receiver", &noEnabledReceiver, {"2.0"}},
    {"failing receivers overwritten by the last", &failingReceivers, {"0.0|4.0", "0.0|3.0"}},
    {"broadcast odometer",
     &broadcastTwoByThree,
     {"0.0|1.0|2.0", "0.0|1.1|2.0", "0.0|1.0|2.1", "0.0|1.1|2.1", "0.0|1.0|2.2", "0.0|1.1|2.2"}},
    {"broadcast sender alone", &broadcastAlone, {"0.0"}},
    {"broadcast needs the committed process", &committedBroadcast, {"0.0", "1.1|0.1|2.1"}},
    {"channels ascending", &channelsAscending, {"0.2|1.0", "0.1|1.1", "0.0|1.2"}},
    {"pruned at the bound", &internalsFirst, {}, 10, 10},
    {"below the bound", &internalsFirst, {"0.0", "0.1", "1.0", "0.2|1.1"}, 9, 10},
};

class TransitionFilterTest : public ::testing::Test
{
protected:
    void TearDown() override { resetSearchFlags(); }
};

TEST_F(TransitionFilterTest, EnumerationOrderAndHandOver)
{
    for (const EnumerationCase& c : enumerationCases) {
        SCOPED_TRACE(c.name);
        SystemFixture f(c.network());
        const std::vector<int> initial(f.network().processes.size(), 0);
        NewTransitionFilter filter;
        RecordingTransitionSink sink;
        filter.setSink(&sink);
        pipeline::SYSTEM_KEY.send(filter, f.system());
        if (c.cost >= 0) {
            stateCost = c.cost;
            pipeline::PRUNING_KEY.send(filter, &fixedCost);
            pipeline::MINCOST_KEY.send(filter, &c.bound);
        }
        filter.prepare();
        testing_support::warmPool(f.system(), 20);
        GlobalState* s = f.state(initial);
        const size_t poolBefore = f.system()->statePool.size();

        EXPECT_TRUE(filter.tryPut(OwnedState(s)));
        EXPECT_EQ(sink.labels, c.expected);
        const size_t n = c.expected.size();
        if (n == 0)
            EXPECT_EQ(f.system()->statePool.size(), poolBefore + 1) << "state not released";
        else {
            // All but the last get a copy from the pool, the last gets s.
            EXPECT_EQ(f.system()->statePool.size(), poolBefore - (n - 1));
            ASSERT_EQ(sink.states.size(), n);
            EXPECT_EQ(sink.states.back(), s);
            for (size_t k = 0; k + 1 < n; ++k) {
                EXPECT_NE(sink.states[k], s);
                EXPECT_TRUE(sink.states[k]->equalState(s));
            }
            // Arrays are interned: the same sequence gives the same words.
            for (size_t k = 0; k < n; ++k)
                EXPECT_EQ(sink.arrays[k], sink.arrays[k].intern());
        }
        sink.release();
    }
}

TEST_F(TransitionFilterTest, SendersOfAChannelWithoutReceiversAreNotEvaluated)
{
    SystemFixture f(noEnabledReceiver());
    NewTransitionFilter filter;
    RecordingTransitionSink sink;
    filter.setSink(&sink);
    pipeline::SYSTEM_KEY.send(filter, f.system());
    filter.prepare();
    filter.tryPut(OwnedState(f.state({0, 0, 0})));
    EXPECT_EQ(f.guard(1, 0)->evaluations(), 1);
    EXPECT_EQ(f.guard(0, 0)->evaluations(), 0);
    EXPECT_EQ(sink.labels, Labels{"2.0"});
    sink.release();
}

// A synchronisation that cannot be evaluated.
class FailingSync : public Expression
{
public:
    void accept(ExpressionVisitor&) override { }
    int evaluate(PublicState*) const override
    {
        throw CannotEvaluateExpression("Index out of range");
    }
};

TEST_F(TransitionFilterTest, SynchronisationThatCannotBeEvaluatedDropsOnlyItsEdge)
{
    for (bool warn : {false, true}) {
        SCOPED_TRACE(warn);
        SystemFixture f(internalsFirst());
        warnings = warn;
        f.edge(0, 1)->setSync(new FailingSync, {}, "c[i]!");
        NewTransitionFilter filter;
        RecordingTransitionSink sink;
        filter.setSink(&sink);
        pipeline::SYSTEM_KEY.send(filter, f.system());
        filter.prepare();

        std::ostringstream captured;
        std::streambuf* saved = std::cerr.rdbuf(captured.rdbuf());
        filter.tryPut(OwnedState(f.state({0, 0})));
        std::cerr.rdbuf(saved);

        EXPECT_EQ(sink.labels, (Labels{"0.0", "1.0", "0.2|1.1"}));
        EXPECT_EQ(captured.str(),
                  warn ? "Cannot evaluate synchronisation: Index out of range\n" : "");
        sink.release();
    }
}

// A synchronisation on an id the channel registry does not hold.
class StrayChannel : public Expression
{
public:
    void accept(ExpressionVisitor&) override { }
    int evaluate(PublicState*) const override { return -99; }
};

TEST_F(TransitionFilterTest, ChannelIdOutsideTheRegistryDropsTheEdge)
{
    SystemFixture f(internalsFirst());
    f.edge(1, 1)->setSync(new StrayChannel, {-99}, "c[k]?");
    NewTransitionFilter filter;
    RecordingTransitionSink sink;
    filter.setSink(&sink);
    pipeline::SYSTEM_KEY.send(filter, f.system());
    filter.prepare();
    filter.tryPut(OwnedState(f.state({0, 0})));
    EXPECT_EQ(sink.labels, (Labels{"0.0", "0.1", "1.0"}));
    sink.release();
}

TEST_F(TransitionFilterTest, NestedUseFromTheSinkLeavesTheOuterSequenceIntact)
{
    SystemFixture f(internalsFirst());
    NewTransitionFilter filter;
    RecordingTransitionSink outer;
    filter.setSink(&outer);
    pipeline::SYSTEM_KEY.send(filter, f.system());
    filter.prepare();

    RecordingTransitionSink inner;
    bool nested = false;
    outer.hook = [&](Transition*) {
        if (nested)
            return;
        // Once, from inside the first transition: the whole enumeration of
        // another state, recorded apart.
        nested = true;
        filter.setSink(&inner);
        filter.tryPut(OwnedState(f.state({0, 0})));
        filter.setSink(&outer);
    };
    filter.tryPut(OwnedState(f.state({0, 0})));

    const Labels all{"0.0", "0.1", "1.0", "0.2|1.1"};
    EXPECT_EQ(outer.labels, all);
    EXPECT_EQ(inner.labels, all);
    EXPECT_EQ(filter.getEnumerator().getFrameCount(), 2u) << "one frame per nesting depth";
    outer.release();
    inner.release();
}

TEST_F(TransitionFilterTest, ThrowingSinkLeavesTheFilterUsable)
{
    SystemFixture f(internalsFirst());
    NewTransitionFilter filter;
    RecordingTransitionSink sink;
    filter.setSink(&sink);
    pipeline::SYSTEM_KEY.send(filter, f.system());
    filter.prepare();

    sink.failFrom(2);
    GlobalState* s = f.state({0, 0});
    EXPECT_THROW(filter.tryPut(OwnedState(s)), std::runtime_error);
    // In flight when the exception passed: the filter gave it back.
    const std::vector<GlobalState*>& pool = f.system()->statePool;
    EXPECT_EQ(std::count(pool.begin(), pool.end(), s), 1);
    sink.release();

    sink.hook = nullptr;
    sink.labels.clear();
    filter.tryPut(OwnedState(f.state({0, 0})));
    EXPECT_EQ(sink.labels, (Labels{"0.0", "0.1", "1.0", "0.2|1.1"}));
    sink.release();
}

// 70 handshake channels, so that their ids pass a word of 64. P0 in a
// sends c67 (0.0) and c1 (0.1), in b c4 (0.2); P1 receives c1 (1.0), c67
// (1.1) and c4 (1.2).
NetworkSpec manyChannels()
{
    NetworkSpec n;
    std::vector<int> c;
    for (int k = 0; k < 70; ++k)
        c.push_back(n.channel("c" + std::to_string(k)));
    ProcessSpec& p0 = n.process("P0");
    p0.location("a");
    p0.location("b");
    loop(p0, 0, c[67], true);
    loop(p0, 0, c[1], true);
    loop(p0, 1, c[4], true);
    ProcessSpec& p1 = n.process("P1");
    p1.location("a");
    loop(p1, 0, c[1], false);
    loop(p1, 0, c[67], false);
    loop(p1, 0, c[4], false);
    return n;
}

// Only the channels a state's edges name are visited, in ascending id
// however their edges were collected; what one state left in the working
// storage (an enumeration cut short by the sink included) never reaches
// the next.
TEST_F(TransitionFilterTest, ChannelsOfAnEarlierStateLeaveNothingBehind)
{
    SystemFixture f(manyChannels());
    NewTransitionFilter filter;
    RecordingTransitionSink sink;
    filter.setSink(&sink);
    pipeline::SYSTEM_KEY.send(filter, f.system());
    filter.prepare();

    filter.tryPut(OwnedState(f.state({0, 0})));
    EXPECT_EQ(sink.labels, (Labels{"0.1|1.0", "0.0|1.1"}));
    sink.release();
    sink.labels.clear();

    sink.failFrom(1);
    EXPECT_THROW(filter.tryPut(OwnedState(f.state({0, 0}))), std::runtime_error);
    sink.release();
    sink.hook = nullptr;
    sink.labels.clear();

    for (int round = 0; round < 8; ++round) {
        filter.tryPut(OwnedState(f.state({1, 0})));
        EXPECT_EQ(sink.labels, (Labels{"0.2|1.2"}));
        sink.release();
        sink.labels.clear();
        filter.tryPut(OwnedState(f.state({0, 0})));
        EXPECT_EQ(sink.labels, (Labels{"0.1|1.0", "0.0|1.1"}));
        sink.release();
        sink.labels.clear();
    }
}

// P0 in a sends c (0.0), in b has no edge; P1 internal 1.0 and 1.1; P2
// receives c (2.0).
NetworkSpec senderBeforeInternal()
{
    NetworkSpec n;
    int c = n.channel("c");
    ProcessSpec& p0 = n.process("P0");
    p0.location("a");
    p0.location("b");
    loop(p0, 0, c, true);
    ProcessSpec& p1 = n.process("P1");
    p1.location("a");
    loop(p1, 0, -1, false);
    loop(p1, 0, -1, false);
    ProcessSpec& p2 = n.process("P2");
    p2.location("a");
    loop(p2, 0, c, false);
    return n;
}

// A sink that fails on an internal transition (handed on when the next one
// is found), after a sender was collected, leaves no sending channel behind: the next state has none, and
// its receivers are not asked.
TEST_F(TransitionFilterTest, EnumerationCutShortLeavesNoSenderBehind)
{
    SystemFixture f(senderBeforeInternal());
    NewTransitionFilter filter;
    RecordingTransitionSink sink;
    filter.setSink(&sink);
    pipeline::SYSTEM_KEY.send(filter, f.system());
    filter.prepare();

    sink.failFrom(1);
    EXPECT_THROW(filter.tryPut(OwnedState(f.state({0, 0, 0}))), std::runtime_error);
    sink.release();
    sink.hook = nullptr;
    sink.labels.clear();
    EXPECT_EQ(f.guard(2, 0)->evaluations(), 0);

    filter.tryPut(OwnedState(f.state({1, 0, 0})));
    EXPECT_EQ(sink.labels, (Labels{"1.0", "1.1"}));
    EXPECT_EQ(f.guard(2, 0)->evaluations(), 0);
    sink.release();
    sink.labels.clear();
    filter.tryPut(OwnedState(f.state({0, 0, 0})));
    EXPECT_EQ(sink.labels, (Labels{"1.0", "1.1", "0.0|2.0"}));
    EXPECT_EQ(f.guard(2, 0)->evaluations(), 1);
    sink.release();
}

TEST_F(TransitionFilterTest, EnumeratingFilterBorrowsTheStateAndEndsWithTheMarker)
{
    for (bool endAnswer : {true, false}) {
        SCOPED_TRACE(endAnswer);
        SystemFixture f(broadcastTwoByThree());
        EnumeratingTransitionFilter filter;
        RecordingTransitionSink sink;
        sink.keepsStates = false;
        filter.setSink(&sink);
        pipeline::SYSTEM_KEY.send(filter, f.system());
        filter.prepare();
        GlobalState* s = f.state({0, 0, 0});
        GlobalState* before = s->copy();
        const size_t poolBefore = f.system()->statePool.size();
        // Only the end marker's answer counts.
        sink.hook = [&](Transition* t) {
            sink.answer = t->edges[0] == nullptr ? endAnswer : !endAnswer;
        };

        EXPECT_EQ(filter.tryPut(*s), endAnswer);
        EXPECT_EQ(sink.labels,
                  (Labels{"0.0|1.0|2.0", "0.0|1.1|2.0", "0.0|1.0|2.1", "0.0|1.1|2.1", "0.0|1.0|2.2",
                          "0.0|1.1|2.2", ""}));
        for (GlobalState* given : sink.states)
            EXPECT_EQ(given, s);
        EXPECT_EQ(sink.arrays.back(), ConstEdgeArray::empty());
        EXPECT_TRUE(s->equalState(before));
        EXPECT_EQ(f.system()->statePool.size(), poolBefore) << "no copy, no release";
        s->release();
        before->release();
    }
}

TEST_F(TransitionFilterTest, EnumeratingFilterWithoutTransitionsSendsOnlyTheMarker)
{
    SystemFixture f(broadcastAlone());
    f.edge(0, 0)->setGuard(new fixture::IntExprExpression(0), nullptr, "false");
    EnumeratingTransitionFilter filter;
    RecordingTransitionSink sink;
    sink.keepsStates = false;
    filter.setSink(&sink);
    pipeline::SYSTEM_KEY.send(filter, f.system());
    filter.prepare();
    GlobalState* s = f.state({0, 0});
    EXPECT_TRUE(filter.tryPut(*s));
    EXPECT_EQ(sink.labels, Labels{""});
    s->release();
}

TEST_F(TransitionFilterTest, PrepareTakesTheCountsOfTheSystem)
{
    SystemFixture f(committedRule());
    NewTransitionFilter filter;
    EXPECT_THROW(filter.prepare(), Bug);
    pipeline::SYSTEM_KEY.send(filter, f.system());
    filter.prepare();
    const TransitionEnumerator& counts = filter.getEnumerator();
    EXPECT_EQ(counts.getProcessCount(), 3u);
    EXPECT_EQ(counts.getChannelCount(), 2u);
    EXPECT_EQ(counts.getSenderCapacity(), 2u + 3u + 2u);
    EXPECT_EQ(counts.getReceiverCapacity(), 3u);
}

} // namespace

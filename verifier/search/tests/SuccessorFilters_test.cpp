// The stages behind the transition filter: successor, delay, clock guards,
// storage marks, the property query and the state-filter wrapper.
#include "verifier/model/VerificationOptions.h"
#include "verifier/model/conditions/OrExpr.h"
#include "verifier/model/conditions/TCTLExpressionAdaptor.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/network/ControlState.h"
#include "verifier/model/network/Edge.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/tests/support/SystemFixture.h"
#include "verifier/pipeline/keys.h"
#include "verifier/search/query/QueryFilter.h"
#include "verifier/search/successors/DeallocationSink.h"
#include "verifier/search/successors/DelayFilter.h"
#include "verifier/search/successors/EvaluateClockGuardFilter.h"
#include "verifier/search/successors/NewSuccessorFilter.h"
#include "verifier/search/successors/SUCCESSORWrapperFilter.h"
#include "verifier/search/successors/SuccessorToGlobalStateFilter.h"
#include "verifier/search/tests/transitionRecording.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <utility>

namespace {

using fixture::ClockConstraint;
using fixture::NetworkSpec;
using fixture::NO_CLOCK;
using fixture::ProcessSpec;
using fixture::SystemFixture;
using Rel = fixture::ClockConstraint::Relation;
using testing_support::admits;
using testing_support::RecordingStateSink;
using testing_support::RecordingTransitionSink;
using testing_support::unboundedAbove;

// Zone clock 0 is the reference clock, so a network clock with index n is zone clock n + 1.
constexpr unsigned X = 1; // zone clock of the network clock x
constexpr unsigned Y = 2;

// Captures standard error for its lifetime.
class CapturedErrors
{
public:
    // Installs the buffer of text and keeps the previous one. This relies on text being declared
    // before saved, since members are initialised in declaration order.
    CapturedErrors() : saved(std::cerr.rdbuf(text.rdbuf())) { }
    // Puts the old buffer back before text is destroyed, so std::cerr never points to a dead
    // buffer.
    ~CapturedErrors() { std::cerr.rdbuf(saved); }
    std::string str() const { return text.str(); }

private:
    std::ostringstream text;
    std::streambuf* saved;
};

// The zone where every clock has passed the same time, within [low, high].
void diagonalZone(GlobalState* s, int low, int high)
{
    // Starts with all clocks at 0 and lets time pass without a bound, then cuts x to the window.
    // Since y equals x, the cut holds for y as well. No invariant is applied, so a zone may lie
    // outside the invariant of its location, which the delay tests need.
    s->getZone()->zeroRegion();
    s->delayAction();
    constraint_t window[2] = {{X, 0, dbm_bound2raw(high, false)},
                              {0, X, dbm_bound2raw(-low, false)}};
    // A failed ASSERT leaves this helper alone, not the calling test.
    ASSERT_TRUE(s->tighten(window, 2));
}

// Clocks x, y; k in [0, 1]. P0: a -> b (edge 0) with guard x <= 5, k = k + 1,
// x = 0, sends c; b has the invariant x <= 3. P1: a -> b (edge 0) receives c
// with the clock guard x > 7.
NetworkSpec successorNetwork()
{
    // Clocks, variables and channels are named by the index that the spec returns, locations and
    // edges by their order within the process. The range of k lets the update succeed from 0 and
    // fail from 1, where k + 1 = 2.
    NetworkSpec n;
    int x = n.clock("x");
    n.clock("y");
    int k = n.intVariable("k", 0, 1);
    int c = n.channel("c");
    ProcessSpec& p0 = n.process("P0");
    p0.location("a");
    p0.location("b", false, false, {{x, NO_CLOCK, Rel::LessEqual, 3}});
    fixture::EdgeSpec& send = p0.edge(0, 1);
    send.clockGuard = {{x, NO_CLOCK, Rel::LessEqual, 5}};
    send.channel = c;
    send.send = true;
    send.assignments = {{k, fixture::var(k) + 1}};
    send.resets = {{x}};
    ProcessSpec& p1 = n.process("P1");
    p1.location("a");
    p1.location("b");
    fixture::EdgeSpec& receive = p1.edge(0, 1);
    receive.clockGuard = {{x, NO_CLOCK, Rel::Greater, 7}};
    receive.channel = c;
    return n;
}

// Records what a system expression sees: the location of P0 and k.
class Probe : public Expression
{
public:
    explicit Probe(std::vector<std::pair<unsigned, int>>* seen) : seen(seen) { }
    void accept(ExpressionVisitor&) override { }
    // evaluate() is const, so the observations go to a vector outside the object. That vector must
    // live as long as the system may evaluate the probe.
    int evaluate(PublicState* state) const override
    {
        seen->emplace_back(state->getLocation(0)->localIndex, state->getIntegerReference()[0]);
        return 0;
    }

private:
    std::vector<std::pair<unsigned, int>>* seen;
};

// The pruning key takes a plain function, which cannot carry data, so the cost to be reported is
// passed through this global.
int successorCost = 0;
int costOf(const GlobalState*)
{
    return successorCost;
}

class SuccessorFilterTest : public ::testing::Test
{
protected:
    // The tests change global search flags such as warnings; resetting them keeps one test from
    // influencing the next.
    void TearDown() override { resetSearchFlags(); }

    // The sink is set first, and the system is sent before the first put.
    void connect(SystemFixture& f)
    {
        filter.setSink(&sink);
        pipeline::SYSTEM_KEY.send(filter, f.system());
    }

    NewSuccessorFilter filter;
    RecordingTransitionSink sink;
};

TEST_F(SuccessorFilterTest, SuccessorIsComputedInPlaceWithoutInvariant)
{
    SystemFixture f(successorNetwork());
    std::vector<std::pair<unsigned, int>> pre, post;
    f.system()->addPreAssignment(new Probe(&pre));
    f.system()->addPostAssignment(new Probe(&post));
    connect(f);
    GlobalState* s = f.state({0, 0});
    diagonalZone(s, 0, 100);
    // Edge arrays end with a null pointer; here P0 moves alone, without its receiver.
    const Edge* edges[] = {f.edge(0, 0), nullptr};
    Transition t(s, ConstEdgeArray(edges));

    EXPECT_TRUE(filter.tryPut(&t));
    ASSERT_EQ(sink.states.size(), 1u);
    // The same object comes out as went in: the successor overwrites its source, so a caller that
    // still needs the source must copy it beforehand.
    EXPECT_EQ(sink.states[0], s);
    EXPECT_EQ(sink.arrays[0], ConstEdgeArray(edges));
    EXPECT_EQ(s->getLocation(0), f.location(0, 1));
    EXPECT_EQ(s->getIntegerReference()[0], 1);
    // The guard cut y to at most 5; x is reset; b's invariant x <= 3 is
    // the delay filter's business.
    EXPECT_TRUE(admits(s, X, 0));
    EXPECT_FALSE(admits(s, X, 1));
    EXPECT_TRUE(admits(s, Y, 5));
    EXPECT_FALSE(admits(s, Y, 6));
    // The pre-assignment runs at the target before the update, the
    // post-assignment after it.
    EXPECT_EQ(pre, (std::vector<std::pair<unsigned, int>>{{1u, 0}}));
    EXPECT_EQ(post, (std::vector<std::pair<unsigned, int>>{{1u, 1}}));
    // The sink belongs to the fixture and outlives the local system, so the recorded states are
    // given back while their system still exists.
    sink.release();
}

TEST_F(SuccessorFilterTest, DiscardedSuccessorsAreReleased)
{
    struct Case
    {
        // A cost of -1 means that no cost function and no bound are sent, so pruning stays off for
        // that case.
        const char* name;
        int k;         // value of k in the source
        bool twoEdges; // with the receiver whose guard x > 7 fails
        bool warn;
        int cost, bound;
        std::string stderrText;
    };
    // The first case leaves x <= 5 after the sender's guard, so x > 7 empties the zone. The next
    // two compute k = 2, outside [0, 1], and differ just in the message. The last shows that a
    // cost equal to the bound is already discarded.
    const Case cases[] = {
        {"second edge's guard fails", 0, true, true, -1, 0, ""},
        {"update out of range, warnings on", 1, false, true, -1, 0,
         "State discarded: Assignment to variable k is out of range\n"},
        {"update out of range, warnings off", 1, false, false, -1, 0, ""},
        {"cost reaches the bound", 0, false, true, 10, 10, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SystemFixture f(successorNetwork());
        // A new filter per case, because the cost function and the bound sent in one case would
        // otherwise still apply in the next.
        NewSuccessorFilter successor;
        successor.setSink(&sink);
        pipeline::SYSTEM_KEY.send(successor, f.system());
        if (c.cost >= 0) {
            successorCost = c.cost;
            pipeline::PRUNING_KEY.send(successor, &costOf);
            pipeline::MINCOST_KEY.send(successor, &c.bound);
        }
        warnings = c.warn;
        GlobalState* s = f.state({0, 0}, {c.k});
        diagonalZone(s, 0, 100);
        // For a single edge the array holds two null pointers; the first one ends it.
        const Edge* edges[] = {f.edge(0, 0), c.twoEdges ? f.edge(1, 0) : nullptr, nullptr};
        Transition t(s, ConstEdgeArray(edges));
        // Taken after the state was created, so giving it back raises the pool size by exactly
        // one. A leak would leave the size unchanged.
        const size_t poolBefore = f.system()->statePool.size();

        CapturedErrors errors;
        EXPECT_FALSE(successor.tryPut(&t));
        EXPECT_EQ(errors.str(), c.stderrText);
        EXPECT_TRUE(sink.states.empty());
        EXPECT_EQ(f.system()->statePool.size(), poolBefore + 1) << "state not released";
    }
}

// The counterpart of the last case above: 9 against a bound of 10 goes through, so the limit lies
// exactly at the bound.
TEST_F(SuccessorFilterTest, CostBelowTheBoundPasses)
{
    SystemFixture f(successorNetwork());
    connect(f);
    successorCost = 9;
    const int bound = 10;
    pipeline::PRUNING_KEY.send(filter, &costOf);
    pipeline::MINCOST_KEY.send(filter, &bound);
    GlobalState* s = f.state({0, 0});
    const Edge* edges[] = {f.edge(0, 0), nullptr};
    Transition t(s, ConstEdgeArray(edges));
    EXPECT_TRUE(filter.tryPut(&t));
    EXPECT_EQ(sink.states.size(), 1u);
    sink.release();
}

// P0 locations: 0 plain, 1 urgent, 2 committed, 3 receiving on the urgent
// channel u, each with the invariant x <= 4; P1 always offers u!.
NetworkSpec delayNetwork()
{
    // The receiver of u sits on location 3 alone, and P1 offers u! on a loop that never leaves its
    // location. Synchronisation is thus possible exactly when P0 is in location 3, without a
    // further guard to satisfy.
    NetworkSpec n;
    int x = n.clock("x");
    n.clock("y");
    int u = n.channel("u", true);
    ProcessSpec& p0 = n.process("P0");
    std::vector<ClockConstraint> invariant = {{x, NO_CLOCK, Rel::LessEqual, 4}};
    p0.location("plain", false, false, invariant);
    p0.location("urgent", false, true, invariant);
    p0.location("committed", true, false, invariant);
    p0.location("listening", false, false, invariant);
    fixture::EdgeSpec& hear = p0.edge(3, 0);
    hear.channel = u;
    ProcessSpec& p1 = n.process("P1");
    p1.location("a");
    fixture::EdgeSpec& shout = p1.edge(0, 0);
    shout.channel = u;
    shout.send = true;
    return n;
}

TEST(DelayFilter, TimePassesOnlyWhereNothingForbidsItAndTheInvariantAlwaysApplies)
{
    struct Case
    {
        const char* name;
        int location;
        int low, high; // the zone before: x = y within [low, high]
        bool passes;
        int largestX; // largest x of the result
    };
    // From x in [1, 2] a delay reaches the invariant's 4, while the three forbidding cases stay at
    // 2. The last two use the committed location, where no delay can blur the result: [1, 6] is
    // cut to [1, 4], and [5, 6] has nothing left under x <= 4.
    const Case cases[] = {
        {"plain: delay up to the invariant", 0, 1, 2, true, 4},
        {"urgent location", 1, 1, 2, true, 2},
        {"committed location", 2, 1, 2, true, 2},
        {"urgent synchronisation enabled", 3, 1, 2, true, 2},
        {"invariant cuts the zone", 2, 1, 6, true, 4},
        {"invariant empty on the zone", 2, 5, 6, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SystemFixture f(delayNetwork());
        DelayFilter delay;
        RecordingTransitionSink sink;
        delay.setSink(&sink);
        pipeline::SYSTEM_KEY.send(delay, f.system());
        GlobalState* s = f.state({c.location, 0});
        diagonalZone(s, c.low, c.high);
        // No edges are needed, since the filter works from the state alone.
        Transition t(s, ConstEdgeArray::empty());
        const size_t poolBefore = f.system()->statePool.size();

        EXPECT_EQ(delay.tryPut(&t), c.passes);
        if (c.passes) {
            ASSERT_EQ(sink.states.size(), 1u);
            // Checks the upper end from both sides, then the lower one: delay may extend the zone
            // upwards but must not lose the values it started with.
            EXPECT_TRUE(admits(s, X, c.largestX));
            EXPECT_FALSE(admits(s, X, c.largestX + 1));
            EXPECT_TRUE(admits(s, X, c.low));
        } else {
            EXPECT_TRUE(sink.states.empty());
            EXPECT_EQ(f.system()->statePool.size(), poolBefore + 1);
        }
        sink.release();
    }
}

// This filter applies guards and nothing more: the location stays and x is not reset. It is given
// no system, unlike the other stages tested here.
TEST(EvaluateClockGuardFilter, RestrictsToTheGuardsOrReleases)
{
    SystemFixture f(successorNetwork());
    EvaluateClockGuardFilter guards;
    RecordingTransitionSink sink;
    guards.setSink(&sink);

    GlobalState* s = f.state({0, 0});
    // The guard x <= 5 cuts [0, 10] to [0, 5]. Values 5 and 6 stay distinguishable because x keeps
    // its value.
    diagonalZone(s, 0, 10);
    const Edge* sender[] = {f.edge(0, 0), nullptr};
    Transition t(s, ConstEdgeArray(sender));
    EXPECT_TRUE(guards.tryPut(&t));
    ASSERT_EQ(sink.states.size(), 1u);
    EXPECT_TRUE(admits(s, X, 5));
    EXPECT_FALSE(admits(s, X, 6));
    EXPECT_EQ(s->getLocation(0), f.location(0, 0)) << "only the guards are applied";

    GlobalState* r = f.state({0, 0});
    diagonalZone(r, 0, 6);
    // The guards of both edges must hold together. On [0, 6] the sender leaves [0, 5], and the
    // receiver's x > 7 then has no solution.
    const Edge* both[] = {f.edge(0, 0), f.edge(1, 0), nullptr};
    Transition u(r, ConstEdgeArray(both));
    const size_t poolBefore = f.system()->statePool.size();
    EXPECT_FALSE(guards.tryPut(&u));
    EXPECT_EQ(f.system()->statePool.size(), poolBefore + 1);
    // Still the one state from the first put: the refused one was not passed on.
    EXPECT_EQ(sink.states.size(), 1u);
    sink.release();
}

// P0: A (initial) <-> B internal, A <-> C internal, C committed. A is the
// only loop entry. Edges: 0 A->B, 1 B->A, 2 A->C, 3 C->A.
NetworkSpec storageNetwork()
{
    // The three locations fall into the classes that storage reduction tells apart: loop entry,
    // plain and committed.
    NetworkSpec n;
    ProcessSpec& p0 = n.process("P0");
    p0.location("A");
    p0.location("B");
    p0.location("C", true);
    p0.edge(0, 1);
    p0.edge(1, 0);
    p0.edge(0, 2);
    p0.edge(2, 0);
    return n;
}

TEST(SuccessorToGlobalStateFilter, SaveFlagFollowsTheReductionLevel)
{
    // The enumerators are the indexes given by the order of the location and edge calls in
    // storageNetwork(), so both places must change together.
    enum { A, B, C };
    enum { NONE = -1, A_B = 0, B_A = 1, A_C = 2 };
    struct Case
    {
        int spaceOpt;
        int location; // where the successor is
        int edge;     // the edge that led there, NONE for the empty array
        int saveFlag;
    };
    // Level 0 marks every state. Level 1 leaves out the committed C, and levels 2 and 5 keep just
    // the loop entry A. A state reached without an edge is marked at each level tried, whatever
    // its location.
    const Case cases[] = {
        {0, B, A_B, 1},  {0, C, A_C, 1},  {0, C, NONE, 1}, {1, B, A_B, 1}, {1, A, B_A, 1},
        {1, C, A_C, 0},  {1, C, NONE, 1}, {2, B, A_B, 0},  {2, A, B_A, 1}, {2, C, A_C, 0},
        {2, C, NONE, 1}, {2, B, NONE, 1}, {5, B, A_B, 0},  {5, A, B_A, 1},
    };
    SystemFixture f(storageNetwork());
    // Guards the premise of the table: if A were not the only loop entry, the rows for levels 2
    // and 5 would mean something else.
    ASSERT_EQ(f.process(0)->loopEntry, (std::vector<bool>{true, false, false}));
    SuccessorToGlobalStateFilter filter;
    RecordingStateSink sink;
    filter.setSink(&sink);
    pipeline::SYSTEM_KEY.send(filter, f.system());
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "spaceOpt " << c.spaceOpt << " location " << c.location
                                          << " edge " << c.edge);
        spaceOpt = c.spaceOpt; // read at each put
        GlobalState* s = f.state({c.location});
        // Starts with the opposite of the expected flag, so a filter that never wrote it would
        // fail in every row.
        s->saveFlag = 1 - c.saveFlag;
        // With NONE the null pointer comes first, which makes the array empty.
        const Edge* edges[] = {c.edge == NONE ? nullptr : f.edge(0, c.edge), nullptr};
        Transition t(s, ConstEdgeArray(edges));
        // The sink's answer varies from row to row, so a filter that returned a constant would be
        // noticed.
        sink.answer = c.saveFlag == 1;
        EXPECT_EQ(filter.tryPut(&t), sink.answer) << "the sink's answer";
        ASSERT_EQ(sink.states.size(), 1u);
        EXPECT_EQ(sink.states[0], s);
        EXPECT_EQ(s->saveFlag, c.saveFlag);
        sink.release();
    }
    resetSearchFlags();
}

// A condition that cannot be evaluated.
class FailingValue : public Expression
{
public:
    void accept(ExpressionVisitor&) override { }
    int evaluate(PublicState*) const override
    {
        // The query filter must catch this, drop the conjunction concerned and go on with the rest
        // of the disjunction.
        throw CannotEvaluateExpression("Division by zero");
    }
};

TEST(QueryFilter, OnePutPerSatisfiedConjunctionWithTheZoneRestoredBetween)
{
    SystemFixture f(successorNetwork());
    const int x = 0;
    // x <= 1 || (fails) || x >= 3 || x >= 9
    base::Pointer<TCTLExpression> low = fixture::clockCondition({{x, NO_CLOCK, Rel::LessEqual, 1}});
    base::Pointer<TCTLExpression> failing = new TCTLExpressionAdaptor(new FailingValue);
    base::Pointer<TCTLExpression> high =
        fixture::clockCondition({{x, NO_CLOCK, Rel::GreaterEqual, 3}});
    base::Pointer<TCTLExpression> beyond =
        fixture::clockCondition({{x, NO_CLOCK, Rel::GreaterEqual, 9}});
    // Four alternatives on a zone with x in [0, 4]: x <= 1 and x >= 3 hold somewhere, the failing
    // one yields no put, and x >= 9 is empty there. That makes two puts.
    base::Pointer<TCTLExpression> property =
        new OrExpr(new OrExpr(new OrExpr(low, failing), high), beyond);

    for (bool warn : {false, true}) {
        SCOPED_TRACE(warn);
        warnings = warn;
        QueryFilter query;
        RecordingStateSink sink;
        // What each put sees: the largest and smallest x admitted.
        std::vector<std::pair<bool, bool>> seen;
        // The zone is examined during the put because the filter restores it afterwards. The pairs
        // tell whether x = 1 and x = 3 are possible. Without the restoring step, x >= 3 would meet
        // a zone already cut to x <= 1 and never be put.
        sink.hook = [&](GlobalState* s) { seen.emplace_back(admits(s, X, 1), admits(s, X, 3)); };
        query.setSink(&sink);
        pipeline::EXPRESSION_KEY.send(query, property.get());
        query.prepare();
        ASSERT_EQ(query.getNormalForm().size(), 4u);

        // Copies drawn from the pool and returned to it leave its size alone, so the final
        // poolBefore + 1 stands for the state itself.
        testing_support::warmPool(f.system(), 4); // the probes' copies come from it
        GlobalState* s = f.state({0, 0});
        diagonalZone(s, 0, 4);
        const size_t poolBefore = f.system()->statePool.size();
        CapturedErrors errors;
        // Ownership passes to the filter with this call, so s must not be used or released here
        // afterwards.
        EXPECT_TRUE(query.tryPut(OwnedState(s)));
        EXPECT_EQ(sink.states.size(), 2u);
        EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}}));
        EXPECT_EQ(errors.str(), warn ? "Cannot evaluate property: Division by zero\n" : "");
        EXPECT_EQ(f.system()->statePool.size(), poolBefore + 1) << "the filter releases the state";
    }
    resetSearchFlags();
}

// The first expression has two alternatives and the second has one. A size of 1 shows replacement;
// appending would give 3.
TEST(QueryFilter, NewExpressionReplacesTheNormalForm)
{
    SystemFixture f(successorNetwork());
    QueryFilter query;
    base::Pointer<TCTLExpression> a = fixture::clockCondition({{0, NO_CLOCK, Rel::LessEqual, 1}});
    base::Pointer<TCTLExpression> b =
        fixture::clockCondition({{0, NO_CLOCK, Rel::GreaterEqual, 3}});
    base::Pointer<TCTLExpression> both = new OrExpr(a, b);
    pipeline::EXPRESSION_KEY.send(query, both.get());
    pipeline::EXPRESSION_KEY.send(query, a.get());
    EXPECT_EQ(query.getNormalForm().size(), 1u);
}

// Passes a copy of each state on, then the state itself; or drops it.
class Splitter : public pipeline::AbstractFilter<GlobalState, GlobalState>
{
public:
    // Switches from passing on two states to refusing the state outright.
    bool drop = false;
    bool tryPut(OwnedState&& s) override
    {
        if (drop)
            return false;
        // The copy must be made and sent first, because the move in the next statement gives the
        // original away. The answer is that of the original's put alone.
        sink->tryPut(OwnedState(s->copy()));
        return sink->tryPut(std::move(s));
    }
};

TEST(SUCCESSORWrapperFilter, EveryStateOfTheInnerFilterGoesOnWithTheOriginalEdges)
{
    SystemFixture f(successorNetwork());
    // The raw pointer is kept to flip drop later; the wrapper owns the splitter, so it is not
    // deleted here.
    auto* splitter = new Splitter;
    SUCCESSORWrapperFilter* wrapper = createSuccessorWrapperFilter(splitter);
    RecordingTransitionSink sink;
    wrapper->setSink(&sink);

    GlobalState* s = f.state({0, 0});
    const Edge* edges[] = {f.edge(0, 0), nullptr};
    Transition t(s, ConstEdgeArray(edges));
    sink.answer = false;
    EXPECT_FALSE(wrapper->tryPut(&t)) << "the inner filter's answer";
    ASSERT_EQ(sink.states.size(), 2u);
    // The copy arrives first and the original second, both with the edge array of the incoming
    // transition, although the inner filter handles states without edges.
    EXPECT_NE(sink.states[0], s);
    EXPECT_EQ(sink.states[1], s);
    EXPECT_EQ(sink.arrays[0], ConstEdgeArray(edges));
    EXPECT_EQ(sink.arrays[1], ConstEdgeArray(edges));
    // Empties the record as well, so the check after the second put sees what that put alone has
    // sent.
    sink.release();

    splitter->drop = true;
    Transition u(f.state({0, 0}), ConstEdgeArray(edges));
    EXPECT_FALSE(wrapper->tryPut(&u));
    EXPECT_TRUE(sink.states.empty());
    delete wrapper; // deletes the splitter too (checked by the sanitizer build)
}

// The end of a chain: the sink accepts the state with true and returns it to the pool, which grows
// by one.
TEST(DeallocationSink, ReleasesWhatItGets)
{
    SystemFixture f(successorNetwork());
    DeallocationSink sink;
    GlobalState* s = f.state({0, 0});
    const size_t poolBefore = f.system()->statePool.size();
    EXPECT_TRUE(sink.tryPut(OwnedState(s)));
    EXPECT_EQ(f.system()->statePool.size(), poolBefore + 1);
}

} // namespace

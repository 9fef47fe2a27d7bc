// Replaying traces into paths: layers, blocked steps, branches, the start
// state, and paths long enough that per-node recursion would overflow.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "verifier/check/replay/Path.h"
#include "verifier/check/replay/buildPath.h"
#include "verifier/model/code/Expression.h"
#include "verifier/model/conditions/AndExpr.h"
#include "verifier/model/conditions/TCTLExpressionAdaptor.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/network/ControlState.h"
#include "verifier/model/network/Edge.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/tests/support/SystemFixture.h"
#include "verifier/pipeline/AbstractFilter.h"
#include "verifier/search/filterNames.h"
#include "verifier/search/successors/DelayFilter.h"
#include "verifier/search/tests/oracleModels.h"
#include "verifier/search/tests/searchHarness.h"
#include "verifier/search/transitions/Transition.h"

namespace {

using fixture::ClockConstraint;
using Relation = fixture::ClockConstraint::Relation;

// P: A (x <= 5) -[x >= 2; i = 1, x = 0]-> B -[x >= 1]-> C (x <= 3),
// C -> C, A -[x >= 7]-> D (never: A's invariant), C -[x >= 4]-> D (never).
enum Step { AB, BC, CC, AD, CD };

// The guards and invariants are chosen so that the zone alone decides whether a step is possible.
// In A, x stays within 0..5, so x >= 2 can be met and x >= 7 cannot; in C, entered with x >= 1, x
// stays within 1..3, so x >= 4 cannot.
fixture::NetworkSpec model()
{
    fixture::NetworkSpec network;
    const int x = network.clock("x");
    const int i = network.intVariable("i", 0, 3);
    fixture::ProcessSpec& p = network.process("P");
    const int a = p.location("A", false, false, {{x, fixture::NO_CLOCK, Relation::LessEqual, 5}});
    const int b = p.location("B");
    const int c = p.location("C", false, false, {{x, fixture::NO_CLOCK, Relation::LessEqual, 3}});
    const int d = p.location("D");
    // The edges have to be added in the order of Step: the test fixture fetches them by number, so
    // AB must be edge 0 and CD edge 4 of the process. A new edge in between would shift the steps
    // after it.
    fixture::EdgeSpec& ab = p.edge(a, b);
    ab.clockGuard = {{x, fixture::NO_CLOCK, Relation::GreaterEqual, 2}};
    ab.assignments = {{i, 1}};
    ab.resets = {{x, 0}};
    p.edge(b, c).clockGuard = {{x, fixture::NO_CLOCK, Relation::GreaterEqual, 1}};
    p.edge(c, c);
    p.edge(a, d).clockGuard = {{x, fixture::NO_CLOCK, Relation::GreaterEqual, 7}};
    p.edge(c, d).clockGuard = {{x, fixture::NO_CLOCK, Relation::GreaterEqual, 4}};
    return network;
}

// Index 0 of the zone is the reference that is constantly zero, so the first clock sits at 1.
// Clock constraints of the fixture count from 0 instead: x is 0 there and 1 here.
constexpr unsigned X = 1; // zone index of x

// Holds where process 0 is at local location `local`; never tightens.
class AtLocation : public Expression
{
public:
    explicit AtLocation(unsigned local) : local(local) { }
    void accept(ExpressionVisitor&) override { }
    int evaluate(PublicState* state) const override
    {
        return state->getLocation(0)->localIndex == local ? 1 : 0;
    }

private:
    unsigned local;
};

base::Pointer<TCTLExpression> at(unsigned local)
{
    return base::Pointer<TCTLExpression>(
        new TCTLExpressionAdaptor(base::Pointer<Expression>(new AtLocation(local))));
}

base::Pointer<TCTLExpression> atWithClock(unsigned local, ClockConstraint c)
{
    return conjunction(at(local), fixture::clockCondition({c}));
}

// Holds one compiled network, a start state in A and a copy of it taken before the replay. The
// copy lets the tests show that buildPath works on states of its own and leaves the caller's
// alone.
class PathTest : public ::testing::Test
{
protected:
    PathTest() : network(model())
    {
        // No step here synchronises, so each array is one edge and the null that ends it.
        for (int k = 0; k < 5; ++k)
            arrays[k] = {network.edge(0, k), nullptr};
        start = network.state({0});
        start->traceIndex = 4;
        start->saveFlag = 1;
        snapshot = start->copy();
    }
    ~PathTest() override
    {
        snapshot->release();
        start->release();
    }

    ConstEdgeArray edges(Step step) const { return ConstEdgeArray(arrays[step].data()); }

    base::Pointer<Trace> trace(const std::vector<Step>& steps) const
    {
        auto* t = new MTSTrace();
        // pushFront puts a step before those already there, so the steps go in from last to first:
        // {AB, BC} pushes BC, then AB, and the replay meets AB first.
        for (auto it = steps.rbegin(); it != steps.rend(); ++it)
            t->pushFront(edges(*it));
        t->reset();
        return base::Pointer<Trace>(t);
    }

    void expectStartUntouched() const
    {
        EXPECT_TRUE(start->equalState(snapshot));
        EXPECT_EQ(start->traceIndex, 4);
        EXPECT_EQ(start->saveFlag, 1);
    }

    static unsigned localOf(const Path* node) { return node->state->getLocation(0)->localIndex; }
    static int32_t iOf(const Path* node) { return node->state->getIntegerReference()[0]; }
    // These two give raw bounds. The upper one is the limit on x - 0, the lower one the limit on 0
    // - x, so a lower bound comes out negated: x >= 1 reads as -1, not strict, and x > 1 as -1,
    // strict.
    static int32_t upperOf(const Path* node) { return node->state->getZone()->at(X, 0); }
    static int32_t lowerOf(const Path* node) { return node->state->getZone()->at(0, X); }

    fixture::SystemFixture network;
    std::array<std::array<const Edge*, 2>, 5> arrays;
    FilterConfiguration configuration;
    GlobalState* start;
    GlobalState* snapshot;
};

TEST_F(PathTest, EmptyTraceGivesTheDelayedStartAsOnlyRoot)
{
    for (base::Pointer<Trace> empty : {base::Pointer<Trace>(new NullTrace()), trace({})}) {
        std::list<base::Pointer<Path>> leaves;
        buildPath(configuration, start, empty, leaves);
        ASSERT_EQ(leaves.size(), 1u);
        const Path* root = leaves.front().get();
        EXPECT_FALSE(root->parent);
        EXPECT_EQ(root->edges, ConstEdgeArray::empty());
        EXPECT_EQ(localOf(root), 0u);
        // Delayed up to A's invariant.
        EXPECT_EQ(upperOf(root), dbm_bound2raw(5, false));
        EXPECT_EQ(lowerOf(root), dbm_LE_ZERO);
        EXPECT_NE(root->state, start);
    }
    expectStartUntouched();

    base::Pointer<Path> found = buildPath(configuration, start, trace({}), at(0));
    EXPECT_FALSE(found->parent);
    try {
        // In A the delay ends at x = 5, and x > 5 shares no point with that zone, so the only root
        // fails the goal and the call throws.
        buildPath(configuration, start, trace({}),
                  atWithClock(0, {0, fixture::NO_CLOCK, Relation::Greater, 5}));
        FAIL() << "a goal the start does not meet";
    } catch (const Bug& bug) {
        EXPECT_STREQ(bug.what(), "Goal state does not satisfy property");
    }
    expectStartUntouched();
}

TEST_F(PathTest, StepsGiveOneNodeMoreAndLinkFromTheRoot)
{
    struct Case
    {
        std::vector<Step> steps;
        unsigned lastLocation;
        int32_t lastI;
    };
    // i becomes 1 on AB and no later step writes it. The loop CC keeps the location, so its
    // repeats show in the length of the path and not in the last node.
    const std::vector<Case> cases = {
        {{AB}, 1, 1},
        {{AB, BC}, 2, 1},
        {{AB, BC, CC, CC, CC}, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps.size());
        std::list<base::Pointer<Path>> leaves;
        buildPath(configuration, start, trace(c.steps), leaves);
        ASSERT_EQ(leaves.size(), 1u);
        Path* leaf = leaves.front().get();
        EXPECT_EQ(localOf(leaf), c.lastLocation);
        EXPECT_EQ(iOf(leaf), c.lastI);
        EXPECT_EQ(leaf->child, nullptr);

        // Nodes come with parent pointers; link() adds the child pointers along this leaf's branch
        // and returns the root. The leaf's own child stays null, which ends the forward walk
        // below.
        Path* root = leaf->link();
        EXPECT_FALSE(root->parent);
        EXPECT_EQ(root->edges, ConstEdgeArray::empty());
        // Forward from the root: the steps in order, ending at the leaf.
        std::vector<const Path*> forward;
        for (const Path* node = root; node != nullptr; node = node->child)
            forward.push_back(node);
        ASSERT_EQ(forward.size(), c.steps.size() + 1);
        EXPECT_EQ(forward.back(), leaf);
        for (size_t k = 0; k < c.steps.size(); ++k) {
            EXPECT_EQ(forward[k + 1]->edges, edges(c.steps[k]));
            EXPECT_EQ(forward[k + 1]->parent.get(), forward[k]);
        }
    }
    expectStartUntouched();
}

TEST_F(PathTest, ZonesAlongThePathAreThoseAfterEachStepAndDelay)
{
    std::list<base::Pointer<Path>> leaves;
    buildPath(configuration, start, trace({AB, BC}), leaves);
    ASSERT_EQ(leaves.size(), 1u);
    const Path* c = leaves.front().get();
    const Path* b = c->parent.get();
    ASSERT_NE(b, nullptr);
    // B: x reset, then unbounded delay.
    EXPECT_EQ(lowerOf(b), dbm_LE_ZERO);
    EXPECT_EQ(upperOf(b), dbm_INFINITY);
    // C: the guard x >= 1, then the delay up to C's invariant.
    EXPECT_EQ(lowerOf(c), dbm_bound2raw(-1, false));
    EXPECT_EQ(upperOf(c), dbm_bound2raw(3, false));
}

TEST_F(PathTest, BlockedStepEndsTheOnlyBranch)
{
    // In the first case A's zone 0..5 has nothing in common with x >= 7; in the others C's zone
    // 1..3 has nothing in common with x >= 4. The last case adds a CC after the blocked step, to
    // show that the replay does not skip it and go on from C.
    const std::vector<std::vector<Step>> blocked = {
        {AD},         // the first step, against A's invariant
        {AB, BC, CD}, // a later one, against C's invariant
        {AB, BC, CD, CC},
    };
    for (const std::vector<Step>& steps : blocked) {
        SCOPED_TRACE(steps.size());
        std::list<base::Pointer<Path>> leaves;
        buildPath(configuration, start, trace(steps), leaves);
        EXPECT_TRUE(leaves.empty());
        try {
            buildPath(configuration, start, trace(steps), at(3));
            FAIL() << "no branch survives";
        } catch (const Bug& bug) {
            EXPECT_STREQ(bug.what(), "Goal state does not satisfy property");
        }
    }
    expectStartUntouched();
}

// A delay filter that yields two pieces: x <= 1, then x > 1 (each when not
// empty).
class SplittingDelayFilter : public pipeline::AbstractFilter<Transition, Transition>
{
public:
    // Wraps the real delay filter: a transition enters that filter first, its result reaches
    // split, and split hands the pieces to this filter's own sink. The cast to a reference throws
    // if the wrapped stage cannot generate transitions, so wrong wiring fails at once.
    SplittingDelayFilter() : delay(createDelayFilter()), split(*this)
    {
        dynamic_cast<pipeline::Generator<Transition>&>(*delay).setSink(&split);
    }
    void setProperty(const int* key, const void* value) override { delay->setProperty(key, value); }
    void prepare() override { delay->prepare(); }
    bool tryPut(Transition* transition) override
    {
        return dynamic_cast<pipeline::Sink<Transition>&>(*delay).tryPut(transition);
    }

    static pipeline::Connectable* create() { return new SplittingDelayFilter(); }

private:
    struct Split : pipeline::Sink<Transition>
    {
        explicit Split(SplittingDelayFilter& owner) : owner(owner) { }
        // A piece that is not empty goes to the sink along with its state; an empty one is
        // released here. Thus the copy and the original are each either passed on or released
        // once. The low piece goes first, which fixes the order of the branches.
        bool tryPut(Transition* transition) override
        {
            // Copied before anything is tightened, as tighten() changes the zone in place and the
            // second piece needs the whole one.
            GlobalState* low = transition->state->copy();
            const constraint_t atMostOne{X, 0, dbm_bound2raw(1, false)};
            // Set when either piece is accepted. The call stands left of the || so that it runs
            // even when the other piece was already taken.
            bool any = false;
            if (low->tighten(&atMostOne, 1)) {
                Transition piece(low, transition->edges);
                any = owner.sink->tryPut(&piece) || any;
            } else
                low->release();
            // A lower bound is written as a limit on 0 - x: x > 1 is 0 - x < -1, hence the swapped
            // indices, the negative value and the strict flag. Together with x <= 1 it covers the
            // zone without overlap.
            const constraint_t aboveOne{0, X, dbm_bound2raw(-1, true)};
            if (transition->state->tighten(&aboveOne, 1))
                any = owner.sink->tryPut(transition) || any;
            else
                transition->state->release();
            return any;
        }
        SplittingDelayFilter& owner;
    };

    std::unique_ptr<pipeline::Connectable> delay;
    Split split;
};

TEST_F(PathTest, BranchesFollowEveryPieceAndALaterOneMayMeetTheGoal)
{
    configuration.addMapping(DELAY_FILTER, &SplittingDelayFilter::create);

    // No step: the two pieces of the start are both roots, in order.
    std::list<base::Pointer<Path>> roots;
    buildPath(configuration, start, trace({}), roots);
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(upperOf(roots.front().get()), dbm_bound2raw(1, false));
    EXPECT_EQ(lowerOf(roots.back().get()), dbm_bound2raw(-1, true));
    EXPECT_EQ(upperOf(roots.back().get()), dbm_bound2raw(5, false));

    const ClockConstraint xAboveOne{0, fixture::NO_CLOCK, Relation::Greater, 1};
    // The first root has no point with x > 1, so the search has to go on to the second instead of
    // giving up at the first leaf.
    base::Pointer<Path> later =
        buildPath(configuration, start, trace({}), atWithClock(0, xAboveOne));
    EXPECT_EQ(lowerOf(later.get()), dbm_bound2raw(-1, true));
    // The goal was tested on a copy: the leaf keeps its whole piece.
    EXPECT_EQ(upperOf(later.get()), dbm_bound2raw(5, false));

    // One step: only the piece x > 1 can take x >= 2; its successor splits
    // again, both children under that root.
    std::list<base::Pointer<Path>> leaves;
    // From 1 < x <= 5 the guard leaves 2 <= x <= 5, the reset puts x to 0, and the delay in B has
    // no limit. The new cut gives 0 <= x <= 1 and x > 1.
    buildPath(configuration, start, trace({AB}), leaves);
    ASSERT_EQ(leaves.size(), 2u);
    EXPECT_EQ(leaves.front()->parent, leaves.back()->parent);
    EXPECT_EQ(lowerOf(leaves.front()->parent.get()), dbm_bound2raw(-1, true));
    EXPECT_EQ(upperOf(leaves.front().get()), dbm_bound2raw(1, false));
    EXPECT_EQ(upperOf(leaves.back().get()), dbm_INFINITY);

    base::Pointer<Path> found =
        buildPath(configuration, start, trace({AB}), atWithClock(1, xAboveOne));
    EXPECT_EQ(localOf(found.get()), 1u);
    EXPECT_EQ(lowerOf(found.get()), dbm_bound2raw(-1, true));
    EXPECT_EQ(found->parent->parent, nullptr);
    expectStartUntouched();
}

TEST_F(PathTest, MissingStagesAreRefused)
{
    // Mapping a name to an empty factory takes that stage away. The message has to name the stage,
    // and the list must still be empty when the call throws.
    for (const char* name : {DELAY_FILTER, NEW_SUCCESSOR_FILTER, NEW_TRANSITION_FILTER}) {
        FilterConfiguration lacking;
        lacking.addMapping(name, FilterConfiguration::Factory(nullptr));
        std::list<base::Pointer<Path>> leaves;
        try {
            buildPath(lacking, start, trace({AB}), leaves);
            FAIL() << name;
        } catch (const Bug& bug) {
            EXPECT_EQ(std::string(bug.what()), std::string("Search stage missing: ") + name);
        }
        EXPECT_TRUE(leaves.empty());
    }
    expectStartUntouched();
}

TEST_F(PathTest, MillionNodePathsLinkAndFreeWithoutDeepRecursion)
{
    constexpr size_t steps = 1000000;
    std::vector<Step> loop = {AB, BC};
    // Keeps AB and BC and fills the rest with CC, which can repeat without end since C's zone 1 <=
    // x <= 3 stays the same.
    loop.resize(steps, CC);
    std::list<base::Pointer<Path>> leaves;
    buildPath(configuration, start, trace(loop), leaves);
    ASSERT_EQ(leaves.size(), 1u);
    // Once the list is cleared, leaf is the only outside owner of the path, so setting it to null
    // below really frees a node.
    base::Pointer<Path> leaf = leaves.front();
    leaves.clear();

    // A second leaf that shares all but the last node of the path.
    base::Pointer<Path> sibling(new Path(leaf->parent.get(), edges(CC), leaf->state->copy()));

    Path* root = leaf->link();
    size_t forward = 0;
    for (const Path* node = root; node != nullptr; node = node->child)
        ++forward;
    EXPECT_EQ(forward, steps + 1);

    // Dropping one leaf frees only its own node; the shared part stays whole.
    leaf = nullptr;
    size_t back = 0;
    const Path* node = sibling.get();
    for (; node->parent; node = node->parent.get())
        ++back;
    EXPECT_EQ(back, steps);
    EXPECT_EQ(node, root);
    sibling = nullptr; // frees the rest
    expectStartUntouched();
}

// What a search records, replayed: the first goal of a search that stops
// there, at the end of a path as long as its trace.
TEST(PathReplayOfSearchTraces, FirstGoalOfASearchIsTheLeaf)
{
    const fixture::NetworkSpec network = models::fischer(2, true);
    fixture::SystemFixture compiled(network);
    auto twoInside = [](const GlobalState* s) {
        return s->getLocation(0)->localIndex == 3 && s->getLocation(1)->localIndex == 3;
    };
    // The two orders may reach a goal by different ways and with traces of different length, so
    // the expected length is taken from the trace itself.
    for (order_t order : {QUEUE_ORDER, STACK_ORDER}) {
        SCOPED_TRACE(order);
        harness::SearchOptions options;
        options.order = order;
        options.trace = true;
        auto goal = harness::goal(twoInside);
        harness::Search search(compiled, options, goal);
        // Stops at the first goal, so that exactly one trace index is recorded.
        search.sink.stopWhen = [](const GlobalState*) { return true; };
        search.run();
        ASSERT_EQ(search.sink.traceIndices.size(), 1u);
        base::Pointer<Trace> trace = search.traces()->createTrace(search.sink.traceIndices.front());
        ASSERT_GT(trace->getLength(), 0);

        GlobalState* start = compiled.state({0, 0});
        FilterConfiguration configuration;
        base::Pointer<Path> leaf = buildPath(configuration, start, trace, goal);
        // Released before the path is read: the nodes must not depend on the caller's state.
        start->release();
        EXPECT_TRUE(twoInside(leaf->state));
        int nodes = 0;
        for (const Path* node = leaf->link(); node != nullptr; node = node->child)
            ++nodes;
        EXPECT_EQ(nodes, trace->getLength() + 1);
    }
}

} // namespace

/*
 * Tests a filter that collects the successors of one explored state and forwards them in a random
 * order when notifyAfter ends that state. The fixture numbers the states through traceIndex; the
 * sink behind the filter records each number and releases the state, so order and ownership can
 * both be checked. The random numbers come from the lrand48 sequence, which the tests seed
 * beforehand to repeat or predict an order. Ownership is checked through the size of the system's
 * state pool.
 */
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/tests/support/SystemFixture.h"
#include "verifier/search/successors/SortingFilter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

namespace {

// Every successor carries this word and the sink compares it, so a filter that lost or mixed up
// the edges would be noticed.
const Edge* labelWord[1] = {};

// Records the tag (traceIndex) of every state offered and releases it;
// refuses every state whose tag is in `refused`, throws on `failing`.
class RecordingSink : public pipeline::Sink<Transition>
{
public:
    bool tryPut(Transition* successor) override
    {
        // Read before the release, after which the state belongs to the pool again.
        int tag = successor->state->traceIndex;
        EXPECT_EQ(successor->edges, ConstEdgeArray(labelWord));
        successor->state->release();
        seen.push_back(tag);
        // Thrown after the state is released and recorded, so the failing state counts as offered
        // and the filter must not release it again.
        if (tag == failing)
            throw std::runtime_error("downstream failed");
        return refused.count(tag) == 0;
    }
    std::vector<int> seen;
    std::set<int> refused;
    // Tags start at 0, so -1 makes no state fail.
    int failing = -1;
};

class RandomSortingFilterTest : public ::testing::Test
{
protected:
    RandomSortingFilterTest() : fixture(network())
    {
        object.reset(RandomSortingFilter::newInstance());
        filter = dynamic_cast<RandomSortingFilter*>(object.get());
        filter->setSink(&sink);
    }

    // Static because the constructor calls it to initialise the first member, before the rest of
    // the object exists.
    static fixture::NetworkSpec network()
    {
        fixture::NetworkSpec spec;
        spec.process("P").location("a");
        return spec;
    }

    // Collects states tagged 0 .. n-1, then ends the explored state.
    std::vector<int> run(int n)
    {
        sink.seen.clear();
        for (int tag = 0; tag < n; ++tag) {
            GlobalState* state = fixture.state({0});
            state->traceIndex = tag;
            Transition successor(state, ConstEdgeArray(labelWord));
            EXPECT_TRUE(filter->tryPut(&successor));
        }
        EXPECT_TRUE(sink.seen.empty()) << "nothing leaves before the state ends";
        // The answer must be true even if the sink refuses successors; the refusal test relies on
        // this as well.
        EXPECT_TRUE(filter->notifyAfter(false));
        EXPECT_EQ(filter->collectedCount(), 0u);
        return sink.seen;
    }

    // Blocks in the pool: every released state comes back to it.
    size_t pooled() const { return fixture.system()->statePool.size(); }

    // Members are destroyed in reverse order: the filter goes first and can still release states
    // into the system's pool.
    fixture::SystemFixture fixture;
    RecordingSink sink;
    std::unique_ptr<pipeline::Connectable> object;
    RandomSortingFilter* filter = nullptr;
};

// The only draw is taken modulo 1 and is 0 whatever the seed, so positions 1 and 0 are exchanged.
TEST_F(RandomSortingFilterTest, TwoSuccessorsAlwaysComeOutExchanged)
{
    for (long seed = 0; seed < 200; ++seed) {
        srand48(seed);
        EXPECT_EQ(run(2), (std::vector<int>{1, 0})) << seed;
    }
}

TEST_F(RandomSortingFilterTest, ThreeSuccessorsFormOneCycle)
{
    // a, b, c = 0, 1, 2: only c,a,b and b,c,a are cycles through all positions.
    std::set<std::vector<int>> orders;
    // Position 1 is exchanged with 0, giving 1,0,2; position 2 is then exchanged with 0, giving
    // 2,0,1, or with 1, giving 1,2,0. The many seeds are there to meet both.
    for (long seed = 0; seed < 1000; ++seed) {
        srand48(seed);
        orders.insert(run(3));
    }
    EXPECT_EQ(orders, (std::set<std::vector<int>>{{2, 0, 1}, {1, 2, 0}}));
}

TEST_F(RandomSortingFilterTest, DrawsOneNumberPerPositionAfterTheFirst)
{
    for (int n : {0, 1, 2, 3, 7}) {
        srand48(42);
        std::vector<int> order = run(n);
        // The number following the filter's own draws. If the twin finds the same one after its n
        // - 1 draws, the filter drew just as many.
        long next = lrand48();

        // The twin draws n - 1 numbers (none for n < 2) and applies the
        // same exchanges to the collection order.
        srand48(42);
        std::vector<int> expected;
        for (int k = 0; k < n; ++k)
            expected.push_back(k);
        // The partner is always below i, never i itself; this is what makes the result a single
        // cycle with no state left in place.
        for (int i = 1; i < n; ++i)
            std::swap(expected[i], expected[lrand48() % i]);
        EXPECT_EQ(next, lrand48()) << n;
        EXPECT_EQ(order, expected) << n;
    }
}

TEST_F(RandomSortingFilterTest, RefusedSuccessorsDoNotStopTheForwarding)
{
    srand48(7);
    // Only tag 4 is accepted, so forwarding has to go on after a refusal.
    sink.refused = {0, 1, 2, 3};
    size_t before = pooled();
    std::vector<int> order = run(5);
    EXPECT_EQ(std::multiset<int>(order.begin(), order.end()), (std::multiset<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(pooled(), before + 5) << "each state went downstream once";
    // The collection is reused for the next state.
    EXPECT_EQ(run(2), (std::vector<int>{1, 0}));
}

TEST_F(RandomSortingFilterTest, DownstreamFailureReleasesTheStatesNotYetOffered)
{
    srand48(3);
    sink.failing = 1;
    size_t before = pooled();
    for (int tag = 0; tag < 4; ++tag) {
        GlobalState* state = fixture.state({0});
        state->traceIndex = tag;
        Transition successor(state, ConstEdgeArray(labelWord));
        filter->tryPut(&successor);
    }
    // The sink's exception must come through the filter, which still has to empty its collection.
    EXPECT_THROW(filter->notifyAfter(true), std::runtime_error);
    EXPECT_EQ(filter->collectedCount(), 0u);
    EXPECT_EQ(pooled(), before + 4) << "offered ones by the sink, the rest by the filter";
    // Holds only if the seed puts tag 1 before the last position; with another seed the failing
    // state could come last and all four would be seen.
    EXPECT_LT(sink.seen.size(), 4u);
}

TEST_F(RandomSortingFilterTest, DeletingReleasesCollectedStates)
{
    size_t before = pooled();
    GlobalState* state = fixture.state({0});
    Transition successor(state, ConstEdgeArray(labelWord));
    filter->tryPut(&successor);
    // Destroys the filter with a successor still collected. The raw pointer filter dangles from
    // here on and must not be used.
    object.reset();
    EXPECT_EQ(pooled(), before + 1);
}

} // namespace

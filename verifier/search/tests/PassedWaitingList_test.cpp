/*
 * Checks the lists that hold waiting and explored states together, and the priority order for
 * choosing the next entry. A state enters through tryPut(), comes back as a reference from
 * tryGet(), and release() decides whether it stays known. The parameterised tests run the same
 * steps on two lists backed by state sets and on one that remembers explored states as bits, with
 * expectations that depend on the kind where the answers differ. PriorityOrder is checked by fixed
 * sequences and against a simple model made of a map of queues.
 */
#include "verifier/search/lists/BitStateHashingPassedWaitingList.h"
#include "verifier/search/lists/PriorityOrder.h"
#include "verifier/search/lists/SimplePassedWaitingList.h"
#include "verifier/search/lists/passedWaitingListFactories.h"
#include "verifier/search/statesets/AbstractStateSet.h"
#include "verifier/search/statesets/DBMStateSet.h"
#include "verifier/search/tests/stateFixture.h"

#include "verifier/model/exceptions.h"
#include "verifier/pipeline/keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

using namespace statefixture;

namespace {

struct ListKind
{
    const char* name;
    PassedWaitingList* (*create)(order_t);
    // Set for the list that keeps explored states as bits and so cannot tell that one explored
    // zone includes another.
    bool bitState;
};

// Fixes the set type, so that the two-argument factory fits the create pointer.
PassedWaitingList* simpleStorage(order_t order)
{
    return createSimplePassedWaitingList(order, ZONE_SET);
}
PassedWaitingList* simpleHull(order_t order)
{
    return createSimplePassedWaitingList(order, CONVEX_HULL_SET);
}

const ListKind listKinds[] = {
    {"Storage", simpleStorage, false},
    {"ConvexHull", simpleHull, false},
    {"BitState", createBitStateHashingPassedWaitingList, true},
};

// Distinct discrete parts, told apart by the integer a.
Discrete part(int a)
{
    return Discrete{0, 2, a, 0};
}

class PassedWaitingListTest : public StateFixture, public testing::WithParamInterface<ListKind>
{
protected:
    std::unique_ptr<PassedWaitingList> make(order_t order)
    {
        std::unique_ptr<PassedWaitingList> list(GetParam().create(order));
        // About a million bits for a handful of states, so that chance collisions are unlikely.
        int bits = 1 << 20;
        pipeline::SYSTEM_KEY.send(list, system.get());
        pipeline::PASSEDSIZE_KEY.send(list, &bits);
        list->prepare();
        list->clear();
        return list;
    }

    // The next waiting state, released with remove; null when none waits.
    GlobalState* take(PassedWaitingList& list, bool remove)
    {
        GlobalStateReference* reference = nullptr;
        if (!list.tryGet(&reference))
            return nullptr;
        GlobalState* s = blank();
        // Copied out before release(), since after release(true) the list need not hold the state
        // any longer.
        reference->writeTo(s);
        reference->release(remove);
        return s;
    }

    // The a values of the states taken until none waits.
    std::vector<int> drain(PassedWaitingList& list)
    {
        std::vector<int> values;
        while (GlobalState* s = take(list, false))
            values.push_back(discreteOf(s).a);
        return values;
    }
};

TEST_P(PassedWaitingListTest, AStateWaitsOnce)
{
    auto list = make(QUEUE_ORDER);
    EXPECT_TRUE(list->tryPut(*state(part(1), {atMost(X, 2)})));
    EXPECT_FALSE(list->tryPut(*state(part(1), {atMost(X, 2)})));
    EXPECT_EQ(list->getSize(), 1);
    GlobalState* s = take(*list, false);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(zoneOf(s), zoneOf({atMost(X, 2)}));
    EXPECT_EQ(take(*list, false), nullptr);
}

TEST_P(PassedWaitingListTest, QueueAndStackOrders)
{
    struct Case
    {
        order_t order;
        std::vector<int> expected;
    };
    for (const Case& c : {Case{QUEUE_ORDER, {1, 2, 3, 4}}, Case{STACK_ORDER, {4, 3, 2, 1}}}) {
        auto list = make(c.order);
        for (int a : {1, 2, 3, 4})
            ASSERT_TRUE(list->tryPut(*state(part(a), {atMost(X, a)})));
        EXPECT_EQ(list->getSize(), 4);
        EXPECT_EQ(drain(*list), c.expected);
    }
}

TEST_P(PassedWaitingListTest, ReleaseWithRemoveAllowsASecondVisit)
{
    for (bool remove : {true, false}) {
        SCOPED_TRACE(remove ? "removed" : "kept");
        auto list = make(QUEUE_ORDER);
        ASSERT_TRUE(list->tryPut(*state(part(1), {atMost(X, 2)})));
        ASSERT_NE(take(*list, remove), nullptr);
        const bool newAgain = list->tryPut(*state(part(1), {atMost(X, 2)}));
        // The bit-state list asks only its set, which an explored state has
        // left; the set bit drops the state when it is taken.
        EXPECT_EQ(newAgain, remove || GetParam().bitState);
        // With remove, the second put waits and is taken. Without it, the set lists have refused
        // the put and the bit-state list drops the state here, so nothing comes out for either
        // kind.
        EXPECT_EQ(take(*list, false) != nullptr, remove);
    }
}

TEST_P(PassedWaitingListTest, ReplacedWaitingStatesLeaveStaleKeys)
{
    auto list = make(QUEUE_ORDER);
    ASSERT_TRUE(list->tryPut(*state(part(1), {atMost(X, 1), atMost(Y, 1)})));
    ASSERT_TRUE(list->tryPut(*state(part(2), {atMost(X, 1)})));
    // A second state of part 1 (the convex hull widens the first instead).
    ASSERT_TRUE(list->tryPut(*state(part(1), {atMost(X, 1), atLeast(Y, 3)})));
    // The hull list merges the two zones of part 1 under one key, giving 2 keys; the others have
    // 3.
    const int keys = GetParam().create == simpleHull ? 2 : 3;
    EXPECT_EQ(list->getSize(), keys);
    // Covers both states of part 1: one key leads on to it, any other is
    // stale and still counted.
    GlobalState* cover = state(part(1), {atMost(X, 2)});
    EXPECT_TRUE(list->tryPut(*cover));
    EXPECT_EQ(list->getSize(), keys);
    std::vector<std::vector<int32_t>> zones;
    while (GlobalState* s = take(*list, false))
        zones.push_back(zoneOf(s));
    // One state per discrete part remains. With 3 keys, one of them leads to no state of its own
    // and is skipped by tryGet(), which also brings the size down to 0.
    EXPECT_EQ(zones.size(), 2u);
    EXPECT_EQ(std::count(zones.begin(), zones.end(), zoneOf(cover)), 1);
    EXPECT_EQ(std::count(zones.begin(), zones.end(), zoneOf({atMost(X, 1)})), 1);
    EXPECT_EQ(list->getSize(), 0);
}

TEST_P(PassedWaitingListTest, ClearTakesBackEveryKey)
{
    auto list = make(QUEUE_ORDER);
    for (int a : {1, 2, 3})
        list->tryPut(*state(part(a), {atMost(X, a)}));
    ASSERT_NE(take(*list, false), nullptr);
    list->clear();
    EXPECT_EQ(list->getSize(), 0);
    EXPECT_EQ(take(*list, false), nullptr);
    // The bit-state list gives null here and skips the checks of the state set. For the others, no
    // state may stay locked by a key that clear() dropped.
    if (auto* simple = dynamic_cast<SimplePassedWaitingList*>(list.get())) {
        const auto& set = dynamic_cast<const AbstractStateSet&>(simple->getStateSet());
        EXPECT_EQ(set.getLockedCount(), 0);
        EXPECT_EQ(set.getSize(), 0);
    }
    // Cleared means forgotten, for the bit-state list too.
    EXPECT_TRUE(list->tryPut(*state(part(1), {atMost(X, 1)})));
    EXPECT_NE(take(*list, false), nullptr);
}

TEST_P(PassedWaitingListTest, LookupStoresThePassedState)
{
    auto list = make(QUEUE_ORDER);
    // Here lookup() answers true for a new state and records it as explored, the opposite sense to
    // PassedList::lookup(). Nothing is put in the waiting order.
    EXPECT_TRUE(list->lookup(state(part(1), {atMost(X, 2)})));
    EXPECT_FALSE(list->lookup(state(part(1), {atMost(X, 2)})));
    EXPECT_EQ(list->getSize(), 0);
    // The zone x <= 1 lies within the recorded x <= 2; the bit-state list has no explored zones to
    // compare, so it is left out.
    if (!GetParam().bitState) {
        EXPECT_FALSE(list->tryPut(*state(part(1), {atMost(X, 1)})));
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PassedWaitingListTest, testing::ValuesIn(listKinds),
                         [](const testing::TestParamInfo<ListKind>& info) {
                             // GoogleTest accepts only letters, digits and underscores in this
                             // suffix of the test name.
                             return info.param.name;
                         });

TEST_F(StateFixture, EnumerationYieldsEveryStoredStateOnce)
{
    std::unique_ptr<PassedWaitingList> list(createSimplePassedWaitingList(STACK_ORDER, ZONE_SET));
    pipeline::SYSTEM_KEY.send(list, system.get());
    list->prepare();
    for (int a : {1, 2, 3})
        list->tryPut(*state(part(a), {atMost(X, a)}));
    GlobalStateReference* reference = nullptr;
    ASSERT_TRUE(list->tryGet(&reference));
    // One state becomes explored and two still wait; the enumeration has to yield both sorts.
    reference->release(false);
    EXPECT_EQ(list->getNumberOfStates(), 3);

    std::unique_ptr<pipeline::Source<GlobalStateReference*>> all(list->enumerate());
    std::multiset<int> seen;
    GlobalState* s = blank();
    while (all->tryGet(&reference)) {
        reference->writeTo(s);
        // On a reference from the list's own tryGet(), release(true) would make the list forget
        // the state; the count of 3 below shows that it has no such effect here.
        reference->release(true);
        seen.insert(discreteOf(s).a);
        EXPECT_EQ(zoneOf(s), zoneOf({atMost(X, discreteOf(s).a)}));
    }
    EXPECT_EQ(seen, (std::multiset<int>{1, 2, 3}));
    // The references of an enumeration only read.
    EXPECT_EQ(list->getNumberOfStates(), 3);
    EXPECT_EQ(list->getSize(), 2);
}

TEST_F(StateFixture, BitStateListKeepsNoPassedStates)
{
    std::unique_ptr<PassedWaitingList> list(createBitStateHashingPassedWaitingList(QUEUE_ORDER));
    pipeline::SYSTEM_KEY.send(list, system.get());
    // No bit count yet.
    EXPECT_THROW(list->prepare(), Bug);
    EXPECT_THROW(list->tryPut(*state(part(1), {})), Bug);
    int bits = 64;
    pipeline::PASSEDSIZE_KEY.send(list, &bits);
    list->prepare();
    EXPECT_TRUE(list->tryPut(*state(part(1), {})));
    // The state put above waits, but this list keeps no explored states to count or enumerate.
    EXPECT_EQ(list->getNumberOfStates(), 0);
    EXPECT_EQ(list->enumerate(), nullptr);
    int none = 0;
    pipeline::PASSEDSIZE_KEY.send(list, &none);
    EXPECT_THROW(list->prepare(), Bug);
}

TEST_F(StateFixture, BitStateForwardedKeyKeepsItsBit)
{
    std::unique_ptr<PassedWaitingList> list(createBitStateHashingPassedWaitingList(QUEUE_ORDER));
    int bits = 1 << 20;
    pipeline::SYSTEM_KEY.send(list, system.get());
    pipeline::PASSEDSIZE_KEY.send(list, &bits);
    list->prepare();
    // The small state is explored and sets its bit; a waiting state queued
    // with that bit is dropped even after its key led on to a larger one.
    ASSERT_TRUE(list->tryPut(*state(part(1), {atMost(X, 1)})));
    ASSERT_TRUE(list->lookup(state(part(1), {atMost(X, 1)})));
    EXPECT_TRUE(list->tryPut(*state(part(1), {atMost(X, 3)})));
    GlobalStateReference* reference = nullptr;
    // The x <= 3 state was never explored, but it is reached through the key of x <= 1, whose bit
    // is set, so it is dropped on being taken.
    EXPECT_FALSE(list->tryGet(&reference));
}

// Reads the first integer variable, which is the a given to part().
int priorityOfA(const GlobalState* s)
{
    return s->getIntegerTable()->getValues()[0];
}

TEST_F(StateFixture, PriorityOrderTakesTheSmallestPriorityNewestFirst)
{
    PriorityOrder<int> order;
    pipeline::PRIORITYFUNCTION_KEY.send(order, &priorityOfA);
    const int priorities[] = {2, 1, 2, 1, 3};
    // The state only supplies the priority; the number i is the entry that comes back. Entries 1
    // and 3 have priority 1, so 3, the newer, leads; then come 2 and 0 with priority 2, and 4
    // last.
    for (int i = 0; i < 5; ++i)
        order.add(state(part(priorities[i]), {}), i);
    EXPECT_EQ(order.getSize(), 5);
    std::vector<int> taken;
    int entry = 0;
    while (order.remove(entry))
        taken.push_back(entry);
    EXPECT_EQ(taken, (std::vector<int>{3, 1, 2, 0, 4}));
    EXPECT_EQ(order.getSize(), 0);
}

// Adds and removes mixed at random, over priorities that come and go in any
// order, against a map of double-ended queues; plain and randomised.
TEST_F(StateFixture, PriorityOrderAgreesWithAMapOfQueues)
{
    std::vector<GlobalState*> byPriority;
    for (int p = 0; p < 7; ++p)
        byPriority.push_back(state(part(p), {}));
    for (bool randomised : {false, true}) {
        SCOPED_TRACE(randomised ? "randomised" : "plain");
        PriorityOrder<int> order;
        pipeline::PRIORITYFUNCTION_KEY.send(order, &priorityOfA);
        int any = 1;
        if (randomised)
            pipeline::RANDOMISE_KEY.send(order, &any);
        srand48(99);
        // Calling srand48(s) sets the 48-bit generator to s in the upper 32 bits and 0x330e in the
        // lower 16, and nrand48() takes these words lowest first. The twin thus repeats the draws
        // of the order without disturbing the shared generator.
        unsigned short twin[3] = {0x330e, 99, 0};
        std::map<int, std::deque<int>> reference;
        std::mt19937 random(5);
        int next = 0;
        for (int step = 0; step < 3000; ++step) {
            // Mostly adds early, mostly removes late, so the order fills and
            // drains more than once.
            const int addPercent = (step / 500) % 2 == 0 ? 70 : 30;
            // The share of adds changes every 500 steps: 70 percent for steps 0 to 499, 30 for 500
            // to 999, and so on.
            if (static_cast<int>(random() % 100) < addPercent) {
                const int p = static_cast<int>(random() % 7);
                order.add(byPriority[static_cast<size_t>(p)], next);
                // One draw is made per added entry, and none in the plain run, so twin and order
                // stay in step. An odd draw queues the entry behind the others of its priority, an
                // even one in front.
                if (randomised && (nrand48(twin) & 1))
                    reference[p].push_back(next);
                else
                    reference[p].push_front(next);
                ++next;
            } else {
                int entry = -1;
                const bool taken = order.remove(entry);
                ASSERT_EQ(taken, !reference.empty()) << "step " << step;
                if (!taken)
                    continue;
                auto smallest = reference.begin();
                ASSERT_EQ(entry, smallest->second.front()) << "step " << step;
                smallest->second.pop_front();
                // Empty levels are erased, so begin() is the smallest priority that still has
                // entries.
                if (smallest->second.empty())
                    reference.erase(smallest);
            }
            size_t waiting = 0;
            for (const auto& level : reference)
                waiting += level.second.size();
            ASSERT_EQ(order.getSize(), static_cast<int>(waiting));
        }
    }
}

TEST_F(StateFixture, RandomisedPriorityOrderPutsEntriesBackOnOddDraws)
{
    PriorityOrder<int> order;
    pipeline::PRIORITYFUNCTION_KEY.send(order, &priorityOfA);
    int any = 1;
    pipeline::RANDOMISE_KEY.send(order, &any);
    srand48(4711);
    // A twin of the generator after srand48(4711).
    unsigned short twin[3] = {0x330e, 4711 & 0xffff, 4711 >> 16};
    // All entries share priority 0, so only the draws decide the order: after an even, an odd and
    // an even draw for 0, 1 and 2 it would be 2, 0, 1.
    std::vector<int> expected;
    for (int i = 0; i < 12; ++i) {
        order.add(state(part(0), {}), i);
        if (nrand48(twin) & 1)
            expected.push_back(i);
        else
            expected.insert(expected.begin(), i);
    }
    std::vector<int> taken;
    int entry = 0;
    while (order.remove(entry))
        taken.push_back(entry);
    EXPECT_EQ(taken, expected);
    std::unique_ptr<StateOrder<int>> copy(order.clone());
    EXPECT_EQ(copy->getSize(), 0);
}

} // namespace

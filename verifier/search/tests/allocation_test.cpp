// Once warm, putting states into the lists and taking them out allocates
// nothing: a second identical round of a search's list traffic is counted.

#include "verifier/search/lists/passedListFactories.h"
#include "verifier/search/lists/passedWaitingListFactories.h"
#include "verifier/search/statesets/DBMStateSet.h"
#include "verifier/search/tests/stateFixture.h"

#include "verifier/pipeline/keys.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "base/tests/countingnew.h"

using countingnew::allocations;

using namespace statefixture;

namespace {

class Allocation : public StateFixture
{
protected:
    // Parts of one process location and a, each with a chain of growing
    // zones (each replacing the last) and a few smaller ones (covered).
    void makeStates()
    {
        for (int a = 0; a < 8; ++a)
            for (uint32_t location = 0; location < 2; ++location)
                for (int c = 1; c <= 4; ++c) {
                    states.push_back(
                        state(Discrete{location, 2, a, 0}, {atMost(X, c), atLeast(Y, 4 - c)}));
                    states.push_back(
                        state(Discrete{location, 2, a, 0}, {atMost(X, c - 1), atLeast(Y, 4)}));
                }
        for (int i = 0; i < 4; ++i)
            blocks.push_back(blank());
    }

    // Puts every state, taking one waiting state after each put (released
    // with remove on every other take), then drains and clears.
    void round(PassedWaitingList& list)
    {
        list.clear();
        GlobalStateReference* reference = nullptr;
        bool remove = false;
        for (GlobalState* s : states) {
            list.tryPut(*s);
            if (list.tryGet(&reference)) {
                reference->writeTo(blocks[0]);
                reference->release(remove);
                remove = !remove;
            }
        }
        while (list.tryGet(&reference)) {
            reference->writeTo(blocks[1]);
            reference->release(false);
        }
        list.clear();
    }

    void round(PassedList& list)
    {
        list.clear();
        for (GlobalState* s : states) {
            list.lookup(s);
            list.tryPut(*s);
        }
        list.clear();
    }

    template <class List>
    long countSecondRound(List& list)
    {
        const long cold = allocations;
        int bits = 1 << 16;
        pipeline::SYSTEM_KEY.send(list, system.get());
        pipeline::PASSEDSIZE_KEY.send(list, &bits);
        list.prepare();
        round(list);
        // The counter sees the warm-up (bit arrays, stores, records, rings).
        EXPECT_GT(allocations, cold);
        const long before = allocations;
        round(list);
        return allocations - before;
    }

    std::vector<GlobalState*> states;
    std::vector<GlobalState*> blocks;
};

// Priorities that come and go out of order across a round.
int scrambledPriority(const GlobalState* s)
{
    return (3 * s->getIntegerTable()->getValues()[0]) % 8;
}

PassedWaitingList* priorityList()
{
    PassedWaitingList* list = createSimplePassedWaitingList(PRIORITY_ORDER, ZONE_SET);
    pipeline::PRIORITYFUNCTION_KEY.send(list, &scrambledPriority);
    return list;
}

TEST_F(Allocation, WarmPassedWaitingListsAllocateNothing)
{
    makeStates();
    struct Case
    {
        const char* name;
        PassedWaitingList* list;
    };
    const Case cases[] = {
        {"storage queue", createSimplePassedWaitingList(QUEUE_ORDER, ZONE_SET)},
        {"storage stack", createSimplePassedWaitingList(STACK_ORDER, ZONE_SET)},
        {"storage priority", priorityList()},
        {"convex hull", createSimplePassedWaitingList(QUEUE_ORDER, CONVEX_HULL_SET)},
        {"packed", makePassedWaitingList(createDBMStateSet(), QUEUE_ORDER)},
        {"bit state", createBitStateHashingPassedWaitingList(STACK_ORDER)},
    };
    for (const Case& c : cases) {
        std::unique_ptr<PassedWaitingList> list(c.list);
        EXPECT_EQ(countSecondRound(*list), 0) << c.name;
    }
}

TEST_F(Allocation, WarmPassedListsAllocateNothing)
{
    makeStates();
    for (auto factory :
         {createDBMPassedList, createConvexHullPassedList, createBitStatePassedList}) {
        std::unique_ptr<PassedList> list(factory());
        EXPECT_EQ(countSecondRound(*list), 0);
    }
}

} // namespace

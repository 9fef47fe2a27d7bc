/*
 * Checks the lists of explored states: tryPut() stores a state and tells whether it was new, while
 * lookup() only asks whether a state is covered. The same steps run over lists from three
 * factories, two that compare zones by inclusion and one that keeps just a bit for a state. The
 * helper sends a list its system and bit count and then calls prepare(), without which the
 * bit-state list refuses to work.
 */
#include "verifier/search/lists/BitStatePassedList.h"
#include "verifier/search/lists/passedListFactories.h"
#include "verifier/search/tests/stateFixture.h"

#include "verifier/model/exceptions.h"
#include "verifier/pipeline/keys.h"

#include <gtest/gtest.h>

#include <memory>

using namespace statefixture;

namespace {

class PassedListTest : public StateFixture
{
protected:
    std::unique_ptr<PassedList> make(PassedList* (*factory)(), int bits = 65536)
    {
        std::unique_ptr<PassedList> list(factory());
        pipeline::SYSTEM_KEY.send(list, system.get());
        // The count is a local sent by address, so prepare() runs before it goes out of scope.
        pipeline::PASSEDSIZE_KEY.send(list, &bits);
        list->prepare();
        return list;
    }
};

const Discrete p0{};
const Discrete p1{1, 2, 0, 0};

TEST_F(PassedListTest, AStateIsNewOnceAndLookupStoresNothing)
{
    for (auto factory :
         {createDBMPassedList, createConvexHullPassedList, createBitStatePassedList}) {
        auto list = make(factory);
        GlobalState* s = state(p0, {atMost(X, 2)});
        EXPECT_FALSE(list->lookup(s));
        EXPECT_TRUE(list->tryPut(*s));
        EXPECT_TRUE(list->lookup(s));
        EXPECT_FALSE(list->tryPut(*state(p0, {atMost(X, 2)})));
        // Same zone, other discrete part: for the bit-state list this holds only if the two states
        // fall on different bits.
        EXPECT_FALSE(list->lookup(state(p1, {atMost(X, 2)})));
        EXPECT_TRUE(list->tryPut(*state(p1, {atMost(X, 2)})));
        list->clear();
        EXPECT_FALSE(list->lookup(s));
        EXPECT_TRUE(list->tryPut(*s));
    }
}

TEST_F(PassedListTest, InclusionListsCoverIncludedStates)
{
    // The zone x <= 1 lies within x <= 3 and is covered; x <= 5 does not and is new.
    for (auto factory : {createDBMPassedList, createConvexHullPassedList}) {
        auto list = make(factory);
        EXPECT_TRUE(list->tryPut(*state(p0, {atMost(X, 3)})));
        EXPECT_TRUE(list->lookup(state(p0, {atMost(X, 1)})));
        EXPECT_FALSE(list->tryPut(*state(p0, {atMost(X, 1)})));
        EXPECT_TRUE(list->tryPut(*state(p0, {atMost(X, 5)})));
    }
}

TEST_F(PassedListTest, BitStateTakesStatesOfOneBitForOne)
{
    // One bit: every state collides with the first.
    auto list = make(createBitStatePassedList, 1);
    EXPECT_TRUE(list->tryPut(*state(p0, {atMost(X, 2)})));
    EXPECT_FALSE(list->tryPut(*state(p1, {atLeast(Y, 4)})));
    EXPECT_TRUE(list->lookup(state(Discrete{1, 3, 5, 5}, {})));
}

TEST_F(PassedListTest, BitStateKeepsItsBitsUnlessTheCountChanges)
{
    auto list = make(createBitStatePassedList, 1000);
    GlobalState* s = state(p0, {atMost(X, 2)});
    ASSERT_TRUE(list->tryPut(*s));
    int same = 1000;
    pipeline::PASSEDSIZE_KEY.send(list, &same);
    // An unchanged count keeps the bits, so the state is still known; the change to 2000 below
    // starts empty.
    list->prepare();
    EXPECT_FALSE(list->tryPut(*s));
    int other = 2000;
    pipeline::PASSEDSIZE_KEY.send(list, &other);
    list->prepare();
    EXPECT_FALSE(list->lookup(s));
    EXPECT_TRUE(list->tryPut(*s));
}

TEST_F(PassedListTest, BitStateNeedsAPositiveCountAndPrepare)
{
    for (int bits : {0, -8}) {
        BitStatePassedList list;
        pipeline::PASSEDSIZE_KEY.send(list, &bits);
        EXPECT_THROW(list.prepare(), Bug);
        // After a failed prepare() the list still refuses states.
        EXPECT_THROW(list.tryPut(*state(p0, {})), Bug);
    }
    BitStatePassedList unprepared;
    EXPECT_THROW(unprepared.tryPut(*state(p0, {})), Bug);
    EXPECT_THROW(unprepared.lookup(state(p0, {})), Bug);
}

} // namespace

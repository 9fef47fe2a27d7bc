/*
 * Tests that a pooled state block goes back to its system's free list exactly once, whichever way
 * its owner lets go of it. A move-only handle and two collections of such handles, a list and a
 * vector, are put through scope exit, moves, resets, exceptions and a failed allocation. The size
 * of the free list serves as the measure: a baseline is read after the blocks are taken, because
 * taking can change that size too, and later checks count from it.
 */
#include "verifier/model/state/OwnedState.h"
#include "verifier/model/state/OwnedStates.h"

#include "base/Pointer.h"
#include "base/tests/countingnew.h"
#include "verifier/model/compiler/ModelReset.h"
#include "verifier/model/network/System.h"
#include "verifier/model/registries/ClockInfo.h"
#include "verifier/model/registries/VariableInfo.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

static_assert(sizeof(OwnedState) == sizeof(GlobalState*), "a handle is just the pointer");
// A copy would leave two handles giving back the same block.
static_assert(!std::is_copy_constructible_v<OwnedState> && !std::is_copy_assignable_v<OwnedState>);
static_assert(std::is_nothrow_move_constructible_v<OwnedState> &&
              std::is_nothrow_move_assignable_v<OwnedState>);

namespace {

// A one-process system whose states have one integer and one clock; the
// pool is counted through the system's own list of free blocks.
class OwnedStateTest : public testing::Test
{
protected:
    void SetUp() override
    {
        resetVerifierGlobals();
        ClockInfo::addClock("t(0)");
        integerInfo.add("a", 0, 1, 0);
        system = new System(1, 1);
    }
    void TearDown() override
    {
        // The fixture drops its system first, while the registries it was built from still hold
        // their entries.
        system = nullptr;
        resetVerifierGlobals();
    }

    // Returns a raw block that the caller must give back, either through a handle or by calling
    // release on it.
    GlobalState* take() { return GlobalState::create(system.get()); }
    size_t pooled() const { return system->statePool.size(); }

    base::Pointer<System> system;
};

TEST_F(OwnedStateTest, GoingOutOfScopeGivesTheBlockBackOnce)
{
    GlobalState* block = take();
    const size_t before = pooled();
    {
        OwnedState owned(block);
        EXPECT_EQ(owned.get(), block);
        EXPECT_EQ(owned.operator->(), block);
        EXPECT_TRUE(owned);
    }
    EXPECT_EQ(pooled(), before + 1);
    EXPECT_EQ(take(), block) << "the block given back is the next one handed out";
    // Puts the block straight back, so the count for the empty handles below is still before + 1.
    block->release();

    {
        OwnedState empty;
        EXPECT_FALSE(empty);
        OwnedState null(nullptr);
        EXPECT_EQ(null.get(), nullptr);
    }
    EXPECT_EQ(pooled(), before + 1) << "an empty handle gives nothing back";
}

TEST_F(OwnedStateTest, ReleaseHandsTheStateOnWithoutGivingItBack)
{
    GlobalState* block = take();
    const size_t before = pooled();
    GlobalState* handed = nullptr;
    {
        OwnedState owned(block);
        // The handle's release only lets go of the pointer; the release called on the state itself
        // below is what returns the block to the pool.
        handed = owned.release();
        EXPECT_EQ(owned.get(), nullptr);
        EXPECT_FALSE(owned);
    }
    EXPECT_EQ(handed, block);
    EXPECT_EQ(pooled(), before) << "the new owner gives it back, not the handle";
    handed->release();
    EXPECT_EQ(pooled(), before + 1);
}

TEST_F(OwnedStateTest, MovesPassOwnershipAndAssignmentGivesTheOldStateBack)
{
    GlobalState* first = take();
    GlobalState* second = take();
    const size_t before = pooled();
    {
        OwnedState a(first);
        OwnedState b(std::move(a));
        EXPECT_EQ(a.get(), nullptr);
        EXPECT_EQ(b.get(), first);

        OwnedState c(second);
        c = std::move(b);
        EXPECT_EQ(pooled(), before + 1) << "the state c held goes back at once";
        // Blocks are put at the back of the free list, so the last element names the one just
        // given back.
        EXPECT_EQ(system->statePool.back(), second);
        EXPECT_EQ(b.get(), nullptr);
        EXPECT_EQ(c.get(), first);

        OwnedState& same = c;
        c = std::move(same);
        EXPECT_EQ(c.get(), first) << "moving onto itself keeps the state";
        EXPECT_EQ(pooled(), before + 1);
    }
    // The moves left a and b empty, so of the three handles only c returns a block at the end of
    // the scope.
    EXPECT_EQ(pooled(), before + 2) << "each block went back exactly once";
    EXPECT_EQ(system->statePool.back(), first);
}

TEST_F(OwnedStateTest, ResetGivesTheStateBackAndTakesTheNext)
{
    GlobalState* first = take();
    GlobalState* second = take();
    const size_t before = pooled();
    OwnedState owned(first);
    owned.reset(second);
    EXPECT_EQ(pooled(), before + 1);
    EXPECT_EQ(system->statePool.back(), first);
    EXPECT_EQ(owned.get(), second);
    owned.reset();
    EXPECT_EQ(owned.get(), nullptr);
    EXPECT_EQ(pooled(), before + 2);
}

TEST_F(OwnedStateTest, AnExceptionUnwindingGivesTheBlockBack)
{
    GlobalState* block = take();
    const size_t before = pooled();
    EXPECT_THROW(
        {
            OwnedState owned(block);
            owned->traceIndex = 7;
            throw std::runtime_error("refused");
        },
        std::runtime_error);
    EXPECT_EQ(pooled(), before + 1);
    EXPECT_EQ(system->statePool.back(), block);
}

TEST_F(OwnedStateTest, ACollectionGivesBackWhatIsStillInItWhenAnExceptionUnwinds)
{
    for (int vector = 0; vector < 2; ++vector) {
        GlobalState* first = take();
        GlobalState* second = take();
        GlobalState* third = take();
        const size_t before = pooled();
        // Declared outside the throwing block, so the state moved into it survives the unwinding.
        OwnedState kept;
        auto fillTakeAndThrow = [&](auto& owned) {
            owned.push(OwnedState(first));
            owned.push(OwnedState(second));
            owned.push(OwnedState(third));
            // take(1) empties the slot but keeps it, whereas takeFront removes its slot, so the
            // size goes 3, 3, 2. At the throw the collection holds one empty slot and the third
            // state.
            kept = owned.take(1);
            EXPECT_EQ(owned.size(), 3u) << "taking leaves an empty slot";
            OwnedState front = owned.takeFront();
            EXPECT_EQ(front.get(), first);
            EXPECT_EQ(owned.size(), 2u);
            throw std::runtime_error("refused");
        };
        EXPECT_THROW(
            {
                if (vector) {
                    OwnedStateVector owned;
                    fillTakeAndThrow(owned);
                } else {
                    OwnedStateList owned;
                    fillTakeAndThrow(owned);
                }
            },
            std::runtime_error);
        EXPECT_EQ(pooled(), before + 2) << "the front taken out and the third, once each";
        EXPECT_EQ(kept.get(), second);
        kept.reset();
        EXPECT_EQ(pooled(), before + 3);
    }
}

TEST_F(OwnedStateTest, APushedStateIsOwnedAndGoesBackWhenTheSlotCannotBeHad)
{
    GlobalState* first = take();
    GlobalState* second = take();
    const size_t before = pooled();
    {
        OwnedStateVector owned;
        owned.push(OwnedState(first));
        EXPECT_EQ(owned.size(), 1u);
        EXPECT_EQ(owned.front(), first);
        // The vector is full (one slot for one state): growing it is the
        // next allocation.
        countingnew::failed = false;
        // Aims the failure at the very next allocation, so nothing that allocates may come between
        // this line and the push.
        countingnew::failAt = countingnew::allocations + 1;
        EXPECT_THROW(owned.push(OwnedState(second)), std::bad_alloc);
        // Switched off before the checks below, which may allocate themselves.
        countingnew::failAt = 0;
        EXPECT_TRUE(countingnew::failed);
        EXPECT_EQ(owned.size(), 1u) << "nothing half appended";
        // Ownership had already passed into the argument of push, so the failure returns the block
        // rather than leaking it.
        EXPECT_EQ(pooled(), before + 1);
        EXPECT_EQ(system->statePool.back(), second);
    }
    EXPECT_EQ(pooled(), before + 2);
    EXPECT_EQ(system->statePool.back(), first);
}

// Dropping, erasing, truncating and splicing give back exactly the states
// that leave, once each, and keep the others in order, in both kinds.
TEST_F(OwnedStateTest, EveryStateThatLeavesACollectionGoesBackOnce)
{
    // Runs the same steps on either kind of collection. traceIndex labels each state with its
    // number, and the sequences noted beside the steps are these labels; other has to start empty,
    // as its size after the splice must be 2.
    auto check = [&](auto& owned, auto& other) {
        GlobalState* s[5];
        for (int k = 0; k < 5; ++k) {
            s[k] = take();
            s[k]->traceIndex = k;
        }
        const size_t before = pooled();
        for (int k = 0; k < 4; ++k)
            owned.push(OwnedState(s[k]));
        owned.insert(owned.begin(), OwnedState(s[4])); // 4 0 1 2 3
        // Labels 1 and 3 are odd and go, leaving 4 0 2 and two more blocks in the pool.
        owned.dropIf([](GlobalState* state) { return state->traceIndex % 2 == 1; }, 1);
        ASSERT_EQ(owned.size(), 3u) << "4 0 2";
        EXPECT_EQ(owned[0], s[4]);
        EXPECT_EQ(owned[1], s[0]);
        EXPECT_EQ(owned.back(), s[2]);
        EXPECT_EQ(pooled(), before + 2);
        owned.erase(owned.begin()); // 0 2
        EXPECT_EQ(owned.front(), s[0]);
        EXPECT_EQ(pooled(), before + 3);
        // Splicing moves the handles across and returns no block: the count is before + 3 ahead of
        // it, and the truncate below, which drops label 2, brings it to just before + 4.
        other.splice(owned); // other: 0 2
        EXPECT_TRUE(owned.empty());
        ASSERT_EQ(other.size(), 2u);
        EXPECT_EQ(other[1], s[2]);
        other.truncate(1);
        EXPECT_EQ(pooled(), before + 4);
        EXPECT_EQ(other.front(), s[0]);
        other.clear();
        EXPECT_EQ(pooled(), before + 5);
    };
    {
        OwnedStateList owned, other;
        check(owned, other);
    }
    {
        OwnedStateVector owned, other;
        check(owned, other);
    }
}

} // namespace

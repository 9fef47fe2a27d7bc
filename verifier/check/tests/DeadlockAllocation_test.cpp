// E<> deadlock evaluates the atom on every new state of a search: once warm
// a call takes its blocks from the state pool and allocates nothing else.
// Counted through a replaced global operator new.

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "dbm/constraints.h"
#include "verifier/check/DeadlockAtoms.h"
#include "verifier/check/tests/modelFixture.h"

namespace {
size_t allocations = 0;
}

void* operator new(size_t size)
{
    ++allocations;
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new(size, tag);
}
void* operator new(size_t size, std::align_val_t alignment)
{
    ++allocations;
    const size_t a = static_cast<size_t>(alignment);
    if (void* block = std::aligned_alloc(a, (size + a - 1) / a * a))
        return block;
    throw std::bad_alloc();
}
void* operator new[](size_t size, std::align_val_t alignment)
{
    return operator new(size, alignment);
}
// The blocks come from malloc above; GCC sees only the operator's name.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete(void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, std::align_val_t) noexcept { std::free(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { std::free(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { std::free(block); }

namespace {

class DeadlockAllocation : public ModelFixture
{
};

TEST_F(DeadlockAllocation, WarmEvaluationsAllocateNothing)
{
    XmlTemplate p;
    p.name = "P";
    p.locations = {{"A", ""}, {"B", "y <= 4"}, {"C", ""}};
    p.edges = {{"A", "B", "x <= 5", "", "x = 0"}, {"A", "C", "y >= 2 && y <= 3 && i == 0", "", "i = 1"},
               {"B", "A", "", "", ""}};
    TavrinSystem* s = activate(xmlModel("clock x, y; int i;", {p}, "system P;"));
    ASSERT_NE(s, nullptr);
    base::Pointer<TCTLExpression> deadlock = new CDDDeadlockExpr(s->getSystem());
    base::Pointer<TCTLExpression> notDeadlock = deadlock->negate();

    GlobalState* state = s->getInitial();
    state->delayAction();
    constraint_t window[1] = {{1, 0, dbm_bound2raw(9, false)}};
    ASSERT_TRUE(state->tighten(window, 1));

    bool answers[2] = {false, false};
    for (int warm = 0; warm < 3; ++warm) {
        answers[0] = deadlock->evaluate(state);
        answers[1] = notDeadlock->evaluate(state);
    }
    EXPECT_TRUE(answers[0]); // x == y > 5: both guards are past
    const size_t before = allocations;
    for (int n = 0; n < 1000; ++n) {
        EXPECT_EQ(deadlock->evaluate(state), answers[0]);
        EXPECT_EQ(notDeadlock->evaluate(state), answers[1]);
    }
    EXPECT_EQ(allocations - before, 0u);
    state->release();
}

} // namespace

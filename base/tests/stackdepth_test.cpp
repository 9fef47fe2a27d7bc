#include "base/stackdepth.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

struct Probe
{
    std::uintptr_t refusedAt = 0; // frame address of the first refusal
    std::size_t usable = 0;
    bool shallowRefused = true;
    int depth = 0;
};

// Descends until the check refuses, one frame (with a kilobyte of its own)
// per level, and records where the refusal came.
__attribute__((noinline)) void descend(Probe& probe)
{
    volatile char room[1024];
    room[0] = static_cast<char>(probe.depth);
    if (base::stackNearlyExhausted()) {
        probe.refusedAt = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
        return;
    }
    ++probe.depth;
    descend(probe);
    room[1] = room[0];
}

void* measure(void* argument)
{
    Probe& probe = *static_cast<Probe*>(argument);
    probe.shallowRefused = base::stackNearlyExhausted();
    probe.usable = base::usableStackBytes();
    descend(probe);
    return nullptr;
}

} // namespace

// On stacks the test lays out itself, so that their extent is known: the
// refusal comes with the reserve (a sixteenth, at least 512 KiB) still
// free, and never at the top.
TEST(StackDepth, RefusesWithTheReserveLeft)
{
    struct Case
    {
        std::size_t stackBytes;
        std::size_t reserve;
    } cases[] = {
        {std::size_t{4} << 20, std::size_t{512} << 10},
        {std::size_t{32} << 20, std::size_t{2} << 20},
    };
    for (const Case& c : cases) {
        void* memory = nullptr;
        ASSERT_EQ(posix_memalign(&memory, 1 << 16, c.stackBytes), 0);
        std::unique_ptr<void, void (*)(void*)> stack(memory, &std::free);
        pthread_attr_t attributes;
        ASSERT_EQ(pthread_attr_init(&attributes), 0);
        ASSERT_EQ(pthread_attr_setstack(&attributes, memory, c.stackBytes), 0);
        Probe probe;
        pthread_t thread;
        ASSERT_EQ(pthread_create(&thread, &attributes, &measure, &probe), 0);
        pthread_join(thread, nullptr);
        pthread_attr_destroy(&attributes);

        const auto low = reinterpret_cast<std::uintptr_t>(memory);
        EXPECT_FALSE(probe.shallowRefused) << c.stackBytes;
        EXPECT_EQ(probe.usable, c.stackBytes - c.reserve) << c.stackBytes;
        ASSERT_NE(probe.refusedAt, 0u) << c.stackBytes;
        // At the reserve's edge, within one level of the descent.
        EXPECT_LT(probe.refusedAt, low + c.reserve + 4096) << c.stackBytes;
        EXPECT_GT(probe.refusedAt + 4096, low + c.reserve) << c.stackBytes;
        EXPECT_GT(probe.depth, static_cast<int>((c.stackBytes - c.reserve) / 4096))
            << c.stackBytes << ": the stack above the reserve is used";
    }
}

TEST(StackDepth, ThisThreadIsMeasured)
{
    EXPECT_FALSE(base::stackNearlyExhausted());
    EXPECT_GT(base::usableStackBytes(), 0u);
}

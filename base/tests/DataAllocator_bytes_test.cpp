#include "base/DataAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using base::DataAllocator;

namespace {

// A script of allocator calls: n > 0 allocates n words, -k gives back the
// k-th block allocated (1-based) with its size.
struct BytesCase
{
    const char* name;
    unsigned poolWords;
    std::vector<int> script;
    std::size_t words;     // pool words the allocator must report as held
    std::size_t freeLists; // entries of the free-list array
};

const BytesCase cases[] = {
    {"Fresh", 16, {}, 0, 145},
    {"BlocksCutFromOnePool", 16, {5, 3}, 8, 145},
    // The second 10 does not fit the rest of 6: the first pool counts whole.
    {"FullPoolCountsWhole", 16, {10, 10}, 16 + 10, 145},
    {"ThreePools", 16, {16, 16, 1}, 16 + 16 + 1, 145},
    // Larger than a pool: an own block, counted whole, the pool untouched.
    {"OwnBlock", 16, {20}, 20, 145},
    {"OwnBlockThenPoolBlocks", 16, {3, 20, 4}, 20 + 7, 145},
    // The last block cut rolls the cutting pointer back.
    {"LastBlockReturned", 16, {5, 3, -2}, 5, 145},
    // A block returned in the middle waits on a free list inside the pool.
    {"MiddleBlockOnFreeList", 16, {5, 3, -1}, 8, 145},
    {"FreeBlockReused", 16, {5, 3, -1, 5}, 8, 145},
    // A free block of 150 words needs a longer free-list array.
    {"FreeListArrayGrows", 256, {150, 20, -1}, 170, 158},
};

class DataAllocatorBytesTest : public ::testing::TestWithParam<BytesCase>
{ };

TEST_P(DataAllocatorBytesTest, HeldBytesFollowTheBlocksCut)
{
    const BytesCase& c = GetParam();
    DataAllocator allocator(c.poolWords);
    std::vector<std::pair<std::uint32_t*, unsigned>> blocks;
    for (int step : c.script) {
        if (step > 0) {
            blocks.emplace_back(allocator.allocate(static_cast<unsigned>(step)), step);
        } else {
            const auto& [block, n] = blocks.at(static_cast<std::size_t>(-step - 1));
            allocator.deallocate(block, n);
        }
    }
    EXPECT_EQ(allocator.getBytesHeld(),
              c.words * sizeof(std::uint32_t) + c.freeLists * sizeof(std::uint32_t*));

    // Only the kept pool's memory stays, uncut, and the free-list array.
    allocator.reset();
    EXPECT_EQ(allocator.getBytesHeld(), c.freeLists * sizeof(std::uint32_t*));
    allocator.allocate(2);
    EXPECT_EQ(allocator.getBytesHeld(),
              2 * sizeof(std::uint32_t) + c.freeLists * sizeof(std::uint32_t*));
}

INSTANTIATE_TEST_SUITE_P(Scripts, DataAllocatorBytesTest, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DataAllocatorBytes, GrowsWithEveryBlockOfTheDefaultPool)
{
    DataAllocator allocator;
    const std::size_t empty = allocator.getBytesHeld();
    std::size_t words = 0;
    for (unsigned n = 1; n <= 64; ++n) {
        allocator.allocate(n);
        words += n;
        ASSERT_EQ(allocator.getBytesHeld(), empty + words * sizeof(std::uint32_t)) << n;
    }
}

} // namespace

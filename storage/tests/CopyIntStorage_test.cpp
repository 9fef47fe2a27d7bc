/*
 * Checks the store that keeps integers uncompressed: first the exact words of an entry, then loads
 * and saves under a mask of active positions. A masked save packs the active values together, and
 * a masked load spreads them out again with 0 between them.
 */
#include "storage/CopyIntStorage.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using storage::CopyIntStorage;

// Header word: hash bits 16-31 over the count, or 0x8000 and a count word.
TEST(CopyIntStorage, EntryLayout)
{
    // 32767 is the largest count that fits below bit 15, so the cases step across that limit.
    struct Case
    {
        std::uint32_t n;
        bool countWord;
    } cases[] = {{1, false}, {5, false}, {32767, false}, {32768, true}, {40000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        base::DataAllocator allocator;
        CopyIntStorage store(&allocator, false);
        std::vector<std::int32_t> v(c.n);
        for (std::uint32_t i = 0; i < c.n; ++i) {
            v[i] = static_cast<std::int32_t>(i * 7919 - 100000);
        }
        std::uint32_t handle = store.save(v.data(), c.n, 0xbeef1234);
        ASSERT_EQ(handle & 3, 0u);
        const std::uint32_t* header = allocator.addressOf(handle);
        // Five values give 0xbeef0005, and 32768 values give 0xbeef8000 with the count in the next
        // word.
        EXPECT_EQ(header[0], 0xbeef0000 | (c.countWord ? 0x8000 : c.n));
        const std::uint32_t* values = header + 1;
        if (c.countWord) {
            EXPECT_EQ(*values++, c.n);
        }
        EXPECT_EQ(std::vector<std::int32_t>(values, values + c.n), v);
        EXPECT_EQ(allocator.allocate(1), values + c.n) << "nothing beyond the values";
    }
}

TEST(CopyIntStorage, ActiveLoadSpreadsTheStoredValues)
{
    base::DataAllocator allocator;
    CopyIntStorage store(&allocator, false);
    std::int32_t stored[2] = {7, 9};
    std::uint32_t handle = store.save(stored, 2, 99);
    std::uint32_t mask = 0b101;
    std::int32_t out[3] = {5, 5, 5};
    EXPECT_EQ(store.load(out, 3, handle, &mask), 2u);
    EXPECT_EQ(out[0], 7);
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 9);
}

TEST(CopyIntStorage, ActiveSaveKeepsOnlyTheActiveValues)
{
    base::DataAllocator allocator;
    CopyIntStorage store(&allocator, false);
    std::uint32_t mask[2] = {0b101, 0b1}; // positions 0, 2 and 32
    // The two arrays differ at each inactive position and agree at the active ones, so the second
    // save must find the first entry.
    std::vector<std::int32_t> a(33, 1), b(33, 2);
    a[0] = b[0] = 7;
    a[2] = b[2] = -3;
    a[32] = b[32] = 11;
    std::uint32_t handle = store.save(a.data(), 33, mask, 2, 5);
    EXPECT_EQ(store.save(b.data(), 33, mask, 2, 5), handle);
    // The entry is an ordinary vector of three values, so it can also be compared without a mask.
    std::int32_t plain[3] = {7, -3, 11};
    EXPECT_TRUE(store.areEqual(plain, 3, handle));
    EXPECT_TRUE(store.areEqual(b.data(), 33, handle, mask, 2));
    EXPECT_EQ(store.getSize(handle), 3u);
}

} // namespace

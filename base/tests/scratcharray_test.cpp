#include "base/scratcharray.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Up to the inline capacity the items live in the object; beyond, on the heap
// and zeroed. Either way every index up to the size holds what was written.
TEST(ScratchArray, InlineUpToCapacityHeapBeyond)
{
    struct Case
    {
        std::size_t n;
        bool heap;
    };
    for (const Case c :
         {Case{0, false}, Case{1, false}, Case{8, false}, Case{9, true}, Case{1000, true}}) {
        base::ScratchArray<std::uint32_t, 8> items(c.n);
        EXPECT_EQ(items.size(), c.n);
        EXPECT_EQ(items.onHeap(), c.heap) << c.n;
        if (c.heap) {
            for (std::size_t i = 0; i < c.n; ++i)
                ASSERT_EQ(items[i], 0u) << i;
        }
        for (std::size_t i = 0; i < c.n; ++i)
            items[i] = static_cast<std::uint32_t>(3 * i + 1);
        for (std::size_t i = 0; i < c.n; ++i)
            ASSERT_EQ(items.data()[i], 3 * i + 1) << i;
    }
}

} // namespace

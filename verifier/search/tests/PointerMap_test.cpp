// Random inserts and takes against a standard map: the backward shift of a
// removal must keep every other entry findable, across growth and wrap.
#include "verifier/search/statesets/PointerMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

TEST(PointerMapTest, RandomInsertsAndTakesAgreeWithAStandardMap)
{
    // Keys 8 bytes apart, as records are, and a few far apart, so that
    // runs form, wrap around the table's end and cross each other.
    std::vector<uint64_t> cells(4096);
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::uniform_int_distribution<size_t> cell(0, seed % 2 ? 63 : cells.size() - 1);
        std::uniform_int_distribution<int> operation(0, 2);
        PointerMap map;
        std::unordered_map<const void*, void*> reference;
        for (int step = 0; step < 3000; ++step) {
            const void* key = &cells[cell(random)];
            void* value = &cells[cell(random)];
            const auto at = reference.find(key);
            if (operation(random) != 0 && at == reference.end()) {
                map.insert(key, value);
                reference.emplace(key, value);
            } else {
                void* expected = at == reference.end() ? nullptr : at->second;
                ASSERT_EQ(map.take(key), expected) << "step " << step;
                if (at != reference.end())
                    reference.erase(at);
            }
            ASSERT_EQ(map.size(), reference.size());
        }
        const size_t held = map.getBytesHeld();
        for (const auto& [key, value] : reference)
            ASSERT_EQ(map.take(key), value);
        EXPECT_TRUE(map.empty());
        // Emptied, the table stays: refilling as far allocates nothing new.
        EXPECT_EQ(map.getBytesHeld(), held);
        map.clear();
        EXPECT_EQ(map.take(&cells[0]), nullptr);
    }
}

} // namespace

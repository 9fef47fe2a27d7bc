#include "storage/ClosedZoneCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <list>
#include <random>
#include <string>
#include <vector>

namespace {

using storage::ClosedZoneCache;

struct Budget
{
    std::size_t bytes;
    std::uint32_t slots;
    std::uint32_t dim;
};

// Room for many, for a few, for exactly two and for one matrix (which keeps
// nothing).
const Budget BUDGETS[] = {
    {1 << 20, 1024, 9}, {64 * 1024, 1024, 26}, {2 * 400, 8, 10}, {400, 8, 10}, {1 << 20, 2, 5}};

// Writes handle h's matrix as dim * dim copies of h.
bool fill(ClosedZoneCache& cache, std::uint32_t handle, std::uint32_t dim)
{
    std::int32_t* cells = cache.slotFor(handle, dim);
    if (cells == nullptr) {
        return false;
    }
    for (std::uint32_t c = 0; c < dim * dim; ++c) {
        cells[c] = static_cast<std::int32_t>(handle);
    }
    return true;
}

// What find answers is the matrix written for that very handle, or nothing.
void expectOwnOrNothing(const ClosedZoneCache& cache, std::uint32_t handle, std::uint32_t dim,
                        int& found)
{
    const std::int32_t* cells = cache.find(handle, dim);
    if (cells == nullptr) {
        return;
    }
    ++found;
    for (std::uint32_t c = 0; c < dim * dim; ++c) {
        ASSERT_EQ(cells[c], static_cast<std::int32_t>(handle)) << "cell " << c;
    }
}

TEST(ClosedZoneCache, FindsOnlyTheMatrixOfTheHandleAsked)
{
    for (const Budget& budget : BUDGETS) {
        SCOPED_TRACE("bytes " + std::to_string(budget.bytes) + " dim " +
                     std::to_string(budget.dim));
        ClosedZoneCache cache(budget.bytes, budget.slots);
        const bool room = 2 * std::size_t{budget.dim} * budget.dim * 4 <= budget.bytes;
        int found = 0;
        for (std::uint32_t h = 4; h <= 4 * 3000; h += 4) {
            ASSERT_EQ(fill(cache, h, budget.dim), room);
            if (room) {
                ASSERT_NE(cache.find(h, budget.dim), nullptr) << "the newest is kept";
            }
            // Every fourth step looks at everything written so far.
            if (h % 16 == 0) {
                for (std::uint32_t k = 4; k <= h; k += 4) {
                    expectOwnOrNothing(cache, k, budget.dim, found);
                }
            }
            EXPECT_EQ(cache.find(h, budget.dim + 1), nullptr) << "another dimension";
        }
        EXPECT_EQ(found > 0, room);
        EXPECT_LE(cache.getBytesHeld(),
                  budget.bytes + budget.slots * ClosedZoneCache::BYTES_PER_SLOT);
    }
}

TEST(ClosedZoneCache, ForgetClearAndANewDimensionDropMatrices)
{
    ClosedZoneCache cache(1 << 20, 1024);
    std::vector<std::uint32_t> kept;
    for (std::uint32_t h = 4; h <= 4 * 64; h += 4) {
        ASSERT_TRUE(fill(cache, h, 7));
    }
    for (std::uint32_t h = 4; h <= 4 * 64; h += 4) {
        if (cache.find(h, 7) != nullptr) {
            kept.push_back(h);
        }
    }
    ASSERT_GE(kept.size(), 2u);

    cache.forget(kept[0]);
    EXPECT_EQ(cache.find(kept[0], 7), nullptr);
    EXPECT_NE(cache.find(kept[1], 7), nullptr) << "only the handle forgotten goes";
    cache.forget(kept[0]); // twice, and a handle never kept: no effect
    cache.forget(4 * 5000);
    EXPECT_NE(cache.find(kept[1], 7), nullptr);

    cache.clear();
    for (std::uint32_t h : kept) {
        EXPECT_EQ(cache.find(h, 7), nullptr);
    }

    ASSERT_TRUE(fill(cache, kept[1], 7));
    ASSERT_TRUE(fill(cache, 8 * 4096, 9));
    EXPECT_EQ(cache.find(kept[1], 7), nullptr) << "a new dimension empties the cache";
    int found = 0;
    expectOwnOrNothing(cache, 8 * 4096, 9, found);
    EXPECT_EQ(found, 1);
}

} // namespace

namespace {

// With as many handles as slots, a handle used again and again stays while
// the others pass through, and a freshly filled one is never the one that
// gives way to the next handle of its pair.
TEST(ClosedZoneCache, AHandleInUseOutlivesTheOthersOfItsPair)
{
    for (const std::uint32_t slots : {2u, 8u, 1024u}) {
        SCOPED_TRACE("slots " + std::to_string(slots));
        const std::uint32_t dim = 5;
        ClosedZoneCache cache(std::size_t{slots} * dim * dim * 4, slots);
        const std::uint32_t hot = 4;
        ASSERT_TRUE(fill(cache, hot, dim));
        int found = 0;
        for (std::uint32_t h = 8; h <= 4 * 4 * slots; h += 4) {
            ASSERT_TRUE(fill(cache, h, dim));
            ASSERT_NE(cache.find(h, dim), nullptr) << "the newest is kept";
            expectOwnOrNothing(cache, h, dim, found);
            // Looked at last, the hot handle is the one its pair keeps.
            ASSERT_NE(cache.find(hot, dim), nullptr) << "after handle " << h;
            expectOwnOrNothing(cache, hot, dim, found);
        }
        // Kept handles beside the hot one: at most the slots there are.
        int kept = 0;
        for (std::uint32_t h = 8; h <= 4 * 4 * slots; h += 4) {
            expectOwnOrNothing(cache, h, dim, kept);
        }
        EXPECT_LE(kept, static_cast<int>(slots) - 1);
        EXPECT_GE(kept, 1);
    }
}

} // namespace

namespace {

// The budgets under which a cache of dimension dim holds `capacity` slots:
// the plain bound; a bound for large matrices that starts at that
// dimension, beside a plain one of a single matrix (no slot); and one that
// starts above it and would allow twice as many.
enum class BudgetKind { PLAIN, LARGE_FROM_DIM, LARGE_ABOVE_DIM };

ClosedZoneCache budgetFor(BudgetKind kind, std::uint32_t capacity, std::uint32_t dim)
{
    const std::size_t matrixBytes = std::size_t{dim} * dim * 4;
    const std::size_t bytes = capacity * matrixBytes + matrixBytes / 2;
    switch (kind) {
    case BudgetKind::LARGE_FROM_DIM: return ClosedZoneCache(matrixBytes, 1024, 0, {dim, bytes});
    case BudgetKind::LARGE_ABOVE_DIM: return ClosedZoneCache(bytes, 1024, 0, {dim + 1, 2 * bytes});
    default: return ClosedZoneCache(bytes, 1024);
    }
}

// Random fills, finds, forgets and clears against a plain list of the
// handles kept, the one used last first: the cache keeps exactly the
// handles the list keeps, each with the matrix last written for it.
TEST(ClosedZoneCache, KeepsWhatAPlainListOfTheLatestHandlesKeeps)
{
    const std::uint32_t dim = 3;
    const std::size_t matrixBytes = dim * dim * 4;
    std::vector<std::pair<BudgetKind, std::uint32_t>> cases;
    for (const BudgetKind kind :
         {BudgetKind::PLAIN, BudgetKind::LARGE_FROM_DIM, BudgetKind::LARGE_ABOVE_DIM}) {
        for (const std::uint32_t capacity : {2u, 3u, 16u, 100u}) {
            cases.emplace_back(kind, capacity);
        }
    }
    for (const auto& [kind, capacity] : cases) {
        SCOPED_TRACE("capacity " + std::to_string(capacity) + ", budget " +
                     std::to_string(static_cast<int>(kind)));
        std::mt19937 random(capacity);
        ClosedZoneCache cache = budgetFor(kind, capacity, dim);
        // Handles that crowd the index: a few times the capacity of them.
        std::vector<std::uint32_t> handles;
        for (std::uint32_t i = 1; i <= 3 * capacity; ++i) {
            handles.push_back(4 * (i * 7919u % 65521u));
        }
        std::list<std::pair<std::uint32_t, std::int32_t>> kept; // newest first
        std::uniform_int_distribution<std::size_t> pick(0, handles.size() - 1);
        std::uniform_int_distribution<int> operation(0, 99);
        for (int step = 0; step < 20000; ++step) {
            const std::uint32_t h = handles[pick(random)];
            auto at = std::find_if(kept.begin(), kept.end(),
                                   [h](const auto& entry) { return entry.first == h; });
            const int op = operation(random);
            if (op < 45) {
                std::int32_t* cells = cache.slotFor(h, dim);
                ASSERT_NE(cells, nullptr);
                const std::int32_t value = step;
                std::fill(cells, cells + dim * dim, value);
                if (at != kept.end()) {
                    kept.erase(at);
                } else if (kept.size() == capacity) {
                    kept.pop_back();
                }
                kept.emplace_front(h, value);
            } else if (op < 90) {
                const std::int32_t* cells = cache.find(h, dim);
                ASSERT_EQ(cells != nullptr, at != kept.end()) << "step " << step;
                if (cells != nullptr) {
                    for (std::uint32_t c = 0; c < dim * dim; ++c) {
                        ASSERT_EQ(cells[c], at->second) << "step " << step;
                    }
                    kept.splice(kept.begin(), kept, at);
                }
            } else if (op < 99) {
                cache.forget(h);
                if (at != kept.end()) {
                    kept.erase(at);
                }
            } else {
                cache.clear();
                kept.clear();
            }
        }
        EXPECT_LE(cache.getBytesHeld(), capacity * (matrixBytes + ClosedZoneCache::BYTES_PER_SLOT));
    }
}

} // namespace
